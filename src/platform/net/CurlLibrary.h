#pragma once
// The functions of libcurl that the HTTP, FTP and SMTP clients call, opened on the first request (see
// LazyLibrary.h).
#include "platform/LazyLibrary.h"

#include <QString>
#include <curl/curl.h>

#define TAVRINO_CURL_FUNCTIONS(X)                                                                            \
    X(curl_global_init)                                                                                      \
    X(curl_easy_init)                                                                                        \
    X(curl_easy_setopt)                                                                                      \
    X(curl_easy_perform)                                                                                     \
    X(curl_easy_getinfo)                                                                                     \
    X(curl_easy_reset)                                                                                       \
    X(curl_easy_cleanup)                                                                                     \
    X(curl_easy_strerror)                                                                                    \
    X(curl_slist_append)                                                                                     \
    X(curl_slist_free_all)                                                                                   \
    X(curl_mime_init)                                                                                        \
    X(curl_mime_addpart)                                                                                     \
    X(curl_mime_name)                                                                                        \
    X(curl_mime_data)                                                                                        \
    X(curl_mime_filename)                                                                                    \
    X(curl_mime_type)                                                                                        \
    X(curl_mime_free)

struct CurlFunctions {
    TAVRINO_CURL_FUNCTIONS(TAVRINO_LIBRARY_POINTER)
    void Resolve(LazyLibrary& library) {
        TAVRINO_CURL_FUNCTIONS(TAVRINO_LIBRARY_RESOLVE)
        // Once, before the first handle is made.
        if (library.Ok()) curl_global_init(CURL_GLOBAL_DEFAULT);
    }
};

// libcurl, opened and set up on the first call (once, whichever thread asks first). nullptr when the library
// or one of its functions is missing; then *error (when given) says which, in Czech. Where a handle exists,
// the library is loaded and Curl() is the table.
const CurlFunctions* Curl(QString* error = nullptr);
