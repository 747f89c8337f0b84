#include "editor/SaveRetry.h"

#include "editor/Project.h"

bool SaveWithRetry(const std::string& what, std::span<const OutputFile> files, const std::string& savedPath)
{
    for (;;) {
        const WriteResult result = WriteTextFiles(files);
        if (result.ok)
            break;
        if (gProject->AskRetryFailedSave(what, result.failedPath) != MsgResult::Retry)
            return false;
    }
    gProject->ShowSavedMessage(what, savedPath);
    return true;
}
