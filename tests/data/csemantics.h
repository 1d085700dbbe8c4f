/* C semantics, end to end */
#define WM_APP        0x8000
#define WM_TAVRIN     (WM_APP + 1)     // 自定义消息
#define BUFFER_SIZE   1000
#define ALL_BITS      ((DWORD)-1)
#define TITLE         TEXT("Tavrin")
#define RATIO         (1.0 / 4)
#define BIG           0x123456789ABCDEFULL
#define BROKEN        (1 / 0)
#define FLAGS(x)      ((x) << 4)
#define USES_FLAGS    FLAGS(3)
#define WIN32_LEAN_AND_MEAN
#ifdef UNICODE
#define NAME L"wide"
#else
#define NAME "narrow"
#endif
