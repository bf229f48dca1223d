// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "fontguard.h"

#include <dlfcn.h>

// libemf2svg ends some of the texts it converts with FcFini(), which tears
// fontconfig down for the whole process while Qt's font database still
// holds fonts from it: fontconfig then aborts on its own assertion, or Qt
// reads freed memory later. Fontconfig belongs to the program as a whole and
// lives as long as it does, so this definition, which the libraries' calls
// reach before fontconfig's own, leaves it standing.
extern "C" void FcFini() {}

// For a text in a named font, libemf2svg opens the font that fontconfig
// matches and walks its whole character map into a buffer it grows with
// realloc, writing on through the old block once it has moved: a font with
// many characters, such as the Japanese font fontconfig picks under a
// Japanese locale, makes it write into freed memory. When FreeType does not
// start it skips that walk, so while a guard lives FreeType reports that it
// is out of memory; everyone else gets FreeType's own.
namespace {
bool g_guarded = false;
}

extern "C" int FT_Init_FreeType(void **library)
{
    using InitFreeType = int (*)(void **);
    static const auto freetypeInit = reinterpret_cast<InitFreeType>(dlsym(RTLD_NEXT, "FT_Init_FreeType"));
    constexpr int OutOfMemory = 0x40; // FreeType's FT_Err_Out_Of_Memory
    if (g_guarded || !freetypeInit)
        return OutOfMemory;
    return freetypeInit(library);
}

MetafileFontGuard::MetafileFontGuard()
{
    g_guarded = true;
}

MetafileFontGuard::~MetafileFontGuard()
{
    g_guarded = false;
}

bool MetafileFontGuard::isActive()
{
    return g_guarded;
}
