/*
 * Keeps one libcurl function table for the whole process and reports why loading failed.
 */
#include "platform/net/CurlLibrary.h"

const CurlFunctions* Curl(QString* error) {
    static CurlFunctions functions;
    static LazyLibrary library(TAVRINO_CURL_SONAME);
    const CurlFunctions* loaded = library.Load(functions);
    if (!loaded && error) *error = library.ErrorText();
    return loaded;
}
