/* A library's main header: its configuration header beside it, its
   platform header in a folder given with -I, a header that is nowhere and
   the Windows SDK's, which the SDK table stands for. */
#ifndef LIB_MAIN_H
#define LIB_MAIN_H

#include "config.h"
#include <platform.h>
#include <nope/missing.h>
#include <windows.h>
#include "config.h"

#define LIB_BUFFER (LIB_PAGE * LIB_PAGES)   /* bytes */
#if LIB_HAVE_FEATURE
#define LIB_FEATURE 1
#else
#define LIB_FEATURE 0
#endif
#define LIB_GREEN_NEXT (LIB_GREEN + 1)
#define LIB_MESSAGE (WM_USER + LIB_PAGES)
#undef LIB_PAGE
#define LIB_PAGE 8192

#endif
