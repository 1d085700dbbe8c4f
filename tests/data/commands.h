/* A library of its own, with one function the SDK exports too. */
#define MY_VERSION 2

typedef struct tagMYPOINT { int x; int y; } MYPOINT, *PMYPOINT;

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
BOOL WINAPI MyMove(PMYPOINT to,   // where
                   MYPOINT by);
int __cdecl MyPrintf(LPCSTR format, ...);
