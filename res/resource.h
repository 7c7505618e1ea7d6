// Numbers of the program's resources and dialog controls. The resource script and the C++ code
// both include this file, so it holds nothing but #define lines.
#pragma once

#define IDD_AKKHARIN_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_FONT_OPTIONS 129

#define IDC_CONVERT 1000
#define IDC_FONT_LEEDSBIT 1012
#define IDC_FONT_TIMES_NORMAN 1013
#define IDC_FONT_CSX 1014
#define IDC_FONT_VRIROMANPALI 1015
#define IDC_FONT_GROUP 1016
#define IDC_FONT_SKT_TIMES 1017

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
