// The journal on Windows only.
#include <windows.h>

#include <gtest/gtest.h>
