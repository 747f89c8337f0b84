#include "editor/SaveRetry.h"

#include "editor/Project.h"

bool SaveWithRetry(const std::string& what, const std::function<SaveResult()>& save, const std::string& savedPath)
{
    return SaveWithRetry(what, save, std::vector<std::string>{savedPath});
}

bool SaveWithRetry(const std::string& what, const std::function<SaveResult()>& save,
                   const std::vector<std::string>& savedPaths)
{
    for (;;) {
        const SaveResult result = save();
        if (result.ok) {
            gProject->ShowSavedMessage(what, savedPaths, result.copiesLeft);
            return true;
        }
        if (gProject->AskRetryFailedSave(what, result.failedPath) != MsgResult::Retry)
            return false;
    }
}
