#include "support/Fixtures.h"

TempCwd::TempCwd() : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(dir_.path().toStdString());
}

TempCwd::~TempCwd() { std::filesystem::current_path(previous_); }

void FormTest::SetUp() { form = std::make_unique<TKaroForm>(); }

void FormTest::TearDown() { DestroyForm(); }

void FormTest::DestroyForm() { form.reset(); }
