#pragma once
// Whether this test program runs under AddressSanitizer, whose shadow
// memory makes a cap on the address space meaningless.
#if defined(__SANITIZE_ADDRESS__)
#define RV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RV_UNDER_ASAN 1
#endif
#endif
#ifndef RV_UNDER_ASAN
#define RV_UNDER_ASAN 0
#endif

#define SKIP_UNDER_ASAN_WITH_ADDRESS_CAP()                                                        \
    if (RV_UNDER_ASAN)                                                                           \
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow memory: an address-space cap " \
                    "would stop it, not the code under test"
