#pragma once

#include "files/SaveFiles.h"

#include <string>

/// Makes one step of saving one file fail, for as long as it lives: the
/// nth time that step comes for that path and the times - 1 times after it.
class SaveFault {
public:
    SaveFault(SaveStep step, std::string path, int nth = 1, int times = 1)
    {
        SetSaveFaultHook([=, seen = 0](SaveStep s, const std::string& p) mutable {
            return !(s == step && p == path && ++seen >= nth && seen < nth + times);
        });
    }
    ~SaveFault() { SetSaveFaultHook({}); }
    SaveFault(const SaveFault&) = delete;
    SaveFault& operator=(const SaveFault&) = delete;
};
