// The journal on Windows only.
#include <gtest/gtest.h>
#include <windows.h>
