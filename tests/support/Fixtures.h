#pragma once

#include "app/KaroForm.h"
#include "support/BmpFixture.h"
#include "support/ScratchDir.h"
#include "support/ScriptedUi.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

/// Makes a fresh temporary directory the current one for the lifetime of
/// the object, so tests never read or leave a stray KARO.ini.
class TempCwd {
public:
    TempCwd();
    ~TempCwd();
    std::filesystem::path Path() const { return dir_.Path(); }
    std::string File(const std::string& name) const { return dir_.File(name); }

private:
    ScratchDir dir_;
    std::filesystem::path previous_;
};

/// Runs the event loop until a pass of it paints nothing more, so that a test
/// counts only the drawing its own action causes, not what showing and
/// laying out a window still had to paint.
void SettlePainting();

/// The whole main window, built in a fresh directory with a scripted Ui.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Destroys the window now (it writes its settings on the way out).
    void DestroyForm();
    /// File > New Project, as a user starts a project.
    void NewProject();

    TempCwd cwd;
    ScriptedUi ui;
    std::unique_ptr<TKaroForm> form;
};
