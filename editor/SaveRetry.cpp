/*
 * Puts the user's decisions around a save: whether to replace what is already at a path, and
 * whether to repeat an attempt that failed.
 */
#include "editor/SaveRetry.h"

#include "editor/Project.h"
#include "widgets/Ui.h"

#include <filesystem>

bool SaveWithRetry(const std::string& what, const std::function<SaveResult()>& save, const std::string& savedPath)
{
    // Naming the vector type selects the other overload; passing the plain string would call this
    // one again without end.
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
        // Any answer but Retry ends the loop, and the number of attempts has no limit.
        if (gProject->AskRetryFailedSave(what, result.failedPath) != MsgResult::Retry)
            return false;
    }
}

bool MayReplace(const std::string& path)
{
    std::error_code error;
    // symlink_status looks at a link itself, so a link whose target is gone still brings up the
    // question.
    return !std::filesystem::exists(std::filesystem::symlink_status(path, error)) ||
           CurrentUi().MessageBox(MsgKind::Confirmation, "'" + path + "' already exists. Replace it?",
                                  MsgButtons::YesNo) == MsgResult::Yes;
}
