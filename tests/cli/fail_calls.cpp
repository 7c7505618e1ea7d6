// Preloaded into the converter by the file-safety tests: makes the Nth call of one system call
// fail, as a full disk or a failing drive would.
//   AKKHARIN_FAIL_CALL=write AKKHARIN_FAIL_AT=3 AKKHARIN_FAIL_ERRNO=28 LD_PRELOAD=...

#include <dlfcn.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool ShouldFail(const char* name) {
    static int calls = 0;
    const char* const target = std::getenv("AKKHARIN_FAIL_CALL");
    const char* const at = std::getenv("AKKHARIN_FAIL_AT");
    if (!target || !at || std::strcmp(target, name) != 0 || ++calls != std::atoi(at)) {
        return false;
    }
    const char* const error = std::getenv("AKKHARIN_FAIL_ERRNO");
    errno = error ? std::atoi(error) : EIO;
    return true;
}

template <typename Function>
Function* Next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t count) {
    // Only the converter's own files: descriptors 0 to 2 carry the test's streams.
    if (fd > 2 && ShouldFail("write")) {
        return -1;
    }
    return Next<ssize_t(int, const void*, size_t)>("write")(fd, bytes, count);
}

// Documents are written at offsets, as libzip completes each entry's header after its data.
ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
    if (fd > 2 && ShouldFail("pwrite")) {
        return -1;
    }
    return Next<ssize_t(int, const void*, size_t, off_t)>("pwrite")(fd, bytes, count, offset);
}

ssize_t read(int fd, void* buffer, size_t count) {
    return ShouldFail("read") ? -1 : Next<ssize_t(int, void*, size_t)>("read")(fd, buffer, count);
}

int fsync(int fd) {
    return ShouldFail("fsync") ? -1 : Next<int(int)>("fsync")(fd);
}

int close(int fd) {
    const bool fail = fd > 2 && ShouldFail("close");
    const int result = Next<int(int)>("close")(fd);  // released either way, as Linux does
    if (fail) {
        errno = EIO;
        return -1;
    }
    return result;
}

int rename(const char* from, const char* to) {
    return ShouldFail("rename") ? -1 : Next<int(const char*, const char*)>("rename")(from, to);
}

int mkostemp(char* pattern, int flags) {
    return ShouldFail("mkostemp") ? -1 : Next<int(char*, int)>("mkostemp")(pattern, flags);
}

int fchmod(int fd, mode_t mode) {
    return ShouldFail("fchmod") ? -1 : Next<int(int, mode_t)>("fchmod")(fd, mode);
}

}  // extern "C"
