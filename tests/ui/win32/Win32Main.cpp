// The tests of the Win32 screens: one thread, as the program, with the same manifest (themed
// controls, dpi awareness) linked in.
#include <windows.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
