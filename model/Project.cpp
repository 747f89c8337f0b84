#include "model/Project.h"

KRProject* gProject = nullptr;

KRProject::KRProject() { gProject = this; }

KRProject::~KRProject() { gProject = nullptr; }

void KRProject::ReadSettings() {}

void KRProject::WriteSettings() {}
