/*
 * Reached from main.h only through -I; LIB_GREEN follows LIB_RED, so it is 3.
 */
#pragma once
#define LIB_PAGES 4
enum lib_color { LIB_RED = 2, LIB_GREEN };
