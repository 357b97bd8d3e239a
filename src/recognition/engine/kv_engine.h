#pragma once
// The recognition engine's C interface. The engine is a shared library of its own (libvelloc_kv.so in the
// program folder) with its own data folder and configuration file; callers use only these calls. The
// programs reach it through forwarders (kv_loader.cpp) that open the library on the first call.
//
// All strings are narrow. Paths are UTF-8; recognised text is in the code page of the started language:
// 1 English as plain ASCII, 2 Chinese as GBK (code page 936), 3 Western European as CP1252, 6 Japanese as
// CP932. Every call is safe from any thread; one handle is used by one thread at a time.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KV_API __attribute__((visibility("default")))

// Language codes of KV_StartOCR.
enum { KV_LANG_ENGLISH = 1, KV_LANG_CHINESE = 2, KV_LANG_WESTERN = 3, KV_LANG_JAPANESE = 6 };

// Error codes of KV_GetLastErr.
enum {
    KV_OK = 0,
    KV_ERR_DATA = 1,        // data folder or a trained-data file missing
    KV_ERR_CONFIG = 2,      // configuration file missing, unreadable or malformed
    KV_ERR_LANGUAGE = 3,    // language code not in the configuration file
    KV_ERR_IMAGE_SIZE = 4,  // image too small or too large
    KV_ERR_IMAGE = 5,       // no image, or an image without rows
    KV_ERR_INIT = 6,        // the recogniser did not start
    KV_ERR_RECOGNIZE = 7,   // recognition failed
    KV_ERR_HANDLE = 8,      // no engine handle
    KV_ERR_MEMORY = 9,      // out of memory
    KV_ERR_CONVERT = 10     // text conversion not available
};

// Switches of KV_SetSwitch. KV_SWITCH_CHINESE_SCRIPT: the script Chinese print is read in, 1 Simplified
// (the default), 2 Traditional (the language's Traditional trained data, see the configuration file);
// the conversion direction of KV_CodeConvert fits it.
enum { KV_SWITCH_CHINESE_SCRIPT = 12 };

// Smallest and largest engine image sides.
enum { KV_MIN_IMAGE_SIDE = 3, KV_MAX_IMAGE_SIDE = 32767 };

// An engine image: one byte per pixel (0 black ... 255 white), row 0 on top. Allocated and freed by the
// engine; the caller fills the rows and sets the bounds.
typedef struct KV_Image {
    int16_t width;
    int16_t height;
    uint8_t** rows;  // height row pointers, each row at least width bytes
    int16_t left;
    int16_t right;
    int16_t top;
    int16_t bottom;
} KV_Image;

// One result field: a piece of one text line, never wider than a gap of about 1.5 line heights, with its
// rectangle in engine-image pixels (right and bottom inclusive). The list head carries the page angle in
// degrees (positive: turning the page clockwise by it makes the lines level). The engine owns the list;
// the caller may rewrite the texts in place without making them longer, and move the rectangles.
typedef struct BField {
    char* text;  // may be null
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
    float angle;
    char* extraText;  // the field's text in UTF-8, or null
    struct BField* next;
} BField;

typedef struct KV_Engine* KV_HANDLE;

// Starts the engine for a language: dataPath is the folder of the trained data, configFile the engine's
// configuration file ("Quillo_pc.cfg"). mode is 3. Non-zero on success, with *handle set; on failure
// *handle is null and KV_GetLastErr(null, ...) on the same thread tells why. Started recognisers are kept
// inside the library per data folder and language, so starting again is cheap.
KV_API int KV_StartOCR(KV_HANDLE* handle, const char* dataPath, const char* configFile, int language,
                       int mode);
KV_API int KV_SetSwitch(KV_HANDLE handle, int which, int value);
// Releases the handle and sets *handle to null. A null handle is ignored.
KV_API int KV_CloseOCR(KV_HANDLE* handle);

// Allocates an engine image of width x height, every byte set to fill. reserved is 0. Non-zero on success;
// on failure *image is null.
KV_API int KV_allocImage(int reserved, KV_Image** image, int width, int height, int fill);
// Frees an image of KV_allocImage and sets *image to null.
KV_API int KV_freeImage(int reserved, KV_Image** image);

KV_API int KV_EnableMultiLine(KV_HANDLE handle, int enable);
KV_API int KV_EnableRotate(KV_HANDLE handle, int enable);
KV_API int KV_SetImgType(KV_HANDLE handle, int type);
KV_API int KV_RemoveUnderLine(KV_HANDLE handle, int enable);

// Recognises the text of a small image (a rectangle of a page). *head receives a new list (any list it
// held is not freed); text, when not null, receives the fields' texts joined by "\r\n", cut to size bytes.
KV_API int KV_DoLineOCR(KV_HANDLE handle, KV_Image* image, BField** head, char* text, int size);
// Recognises a whole page. *head receives a new list whose head carries the page angle. Afterwards the
// image holds the page's bilevel picture: in each row the first width/8 bytes hold eight pixels each, the
// most significant bit leftmost, a set bit is ink.
KV_API int KV_DoImageOCR(KV_HANDLE handle, KV_Image* image, BField** head);
KV_API int KV_freeBField(KV_HANDLE handle, BField* head, int reserved);

// direction 2 turns Chinese text (GBK) into Traditional characters in BIG5, in place and never longer;
// direction 1, and text of other languages, stays as it is. Non-zero on success.
KV_API int KV_CodeConvert(KV_HANDLE handle, char* text, int direction);

// The latest outcome among the handle's calls and the calls this thread made without a handle
// (KV_StartOCR, KV_allocImage): returns its error code (0 after a success) and, for a failure, writes the
// message into buffer (size bytes with the terminating zero); after a success the buffer is left alone.
KV_API int KV_GetLastErr(KV_HANDLE handle, char* buffer, int size);
// The engine's name and the recogniser's version.
KV_API int KV_GetVersionString(char* buffer, int size);

#ifdef __cplusplus
}
#endif
