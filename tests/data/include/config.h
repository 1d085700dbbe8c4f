/* The library's configuration, guarded, and including itself once more. */
#ifndef LIB_CONFIG_H
#define LIB_CONFIG_H
#include "config.h"
#define LIB_PAGE 4096
#define LIB_HAVE_FEATURE 1
#endif
