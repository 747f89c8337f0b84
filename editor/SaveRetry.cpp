#include "editor/SaveRetry.h"

#include "editor/Project.h"

bool SaveWithRetry(const std::string& what, const std::function<SaveResult()>& save, const std::string& savedPath)
{
    for (;;) {
        const SaveResult result = save();
        if (result.ok) {
            gProject->ShowSavedMessage(what, savedPath, result.copiesLeft);
            return true;
        }
        if (gProject->AskRetryFailedSave(what, result.failedPath) != MsgResult::Retry)
            return false;
    }
}
