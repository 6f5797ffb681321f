/*
 * Keeps the installed Desktop in one pointer, null until SetDesktop sets it.
 */
#include "shell/Desktop.h"

namespace {
Desktop* g_desktop = nullptr;
}  // namespace

void SetDesktop(Desktop* desktop) { g_desktop = desktop; }
Desktop* GetDesktop() { return g_desktop; }
