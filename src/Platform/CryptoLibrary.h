#pragma once

#include <openssl/crypto.h>

namespace CryptoLibrary
{

// Sets OpenSSL up without its exit handler, first thing in main, before anything uses it. That
// handler frees the library's state, and with it the keys under which each thread keeps its
// error queue and random generators, while threads may still be ending: the toolkit reports its
// network thread finished before that thread has run its own cleanup, so a thread ending during
// the exit loses its state, and one that is still using the library meets freed state. Without
// the handler every thread frees its own state as it ends.
inline void initialise()
{
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

} // namespace CryptoLibrary
