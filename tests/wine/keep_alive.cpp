// Keeps the test prefix's Wine services running between tests, so that each test program
// starts at once; tools/wine-session ends it with the session.
#include <windows.h>

int main() {
    Sleep(INFINITE);
    return 0;
}
