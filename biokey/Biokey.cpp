// The component file the cashier and the back office register at start-up. It carries no
// behaviour of its own: its registration entry succeeds.
#if defined(_WIN32)
#define BIOKEY_EXPORT __declspec(dllexport)
#else
#define BIOKEY_EXPORT __attribute__((visibility("default")))
#endif

#ifndef BIOKEY_REGISTER_RESULT
#define BIOKEY_REGISTER_RESULT 0
#endif

extern "C" BIOKEY_EXPORT int DllRegisterServer()
{
    return BIOKEY_REGISTER_RESULT;
}
