// Tells ThreadSanitizer about GLib's locks. GLib's mutexes, condition
// variables and one-time initialisation are built on futexes and atomics
// inside the (uninstrumented) library, so the sanitizer sees no ordering
// between two threads that Pango serialises with them (its shared HarfBuzz
// buffer, its language table, the lookup threads of its font map) and
// reports races that cannot happen. Loaded in front of GLib (LD_PRELOAD)
// by tools/tsan only: each function hands on to GLib's own and marks the
// ordering it gives, as a release before letting go and an acquire after
// taking hold.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <glib.h>
#include <pthread.h>
#include <sanitizer/tsan_interface.h>

#define NEXT(name) \
  static __typeof__(&name) real; \
  if (!real) real = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

// Taking hold of a lock acquires it; letting go releases it first.
#define SHOWN_LOCK(prefix, type)                  \
  void prefix##_lock(type* lock) {                \
    NEXT(prefix##_lock);                          \
    real(lock);                                   \
    __tsan_acquire(lock);                         \
  }                                               \
  gboolean prefix##_trylock(type* lock) {         \
    NEXT(prefix##_trylock);                       \
    const gboolean taken = real(lock);            \
    if (taken) __tsan_acquire(lock);              \
    return taken;                                 \
  }                                               \
  void prefix##_unlock(type* lock) {              \
    NEXT(prefix##_unlock);                        \
    __tsan_release(lock);                         \
    real(lock);                                   \
  }

SHOWN_LOCK(g_mutex, GMutex)
SHOWN_LOCK(g_rec_mutex, GRecMutex)
SHOWN_LOCK(g_rw_lock_writer, GRWLock)
SHOWN_LOCK(g_rw_lock_reader, GRWLock)

// Waiting lets go of the mutex and takes it again.
void g_cond_wait(GCond* cond, GMutex* mutex) {
  NEXT(g_cond_wait);
  __tsan_release(mutex);
  real(cond, mutex);
  __tsan_acquire(mutex);
}

gboolean g_cond_wait_until(GCond* cond, GMutex* mutex, gint64 end_time) {
  NEXT(g_cond_wait_until);
  __tsan_release(mutex);
  const gboolean signalled = real(cond, mutex, end_time);
  __tsan_acquire(mutex);
  return signalled;
}

// The slow path of g_once_init_enter (the header's macro reads the location
// first, out of the sanitizer's sight): FALSE when another thread has
// finished the initialisation meanwhile.
gboolean(g_once_init_enter)(volatile void* location) {
  NEXT(g_once_init_enter);
  const gboolean mine = real(location);
  if (!mine) __tsan_acquire((void*)location);
  return mine;
}

void(g_once_init_leave)(volatile void* location, gsize result) {
  NEXT(g_once_init_leave);
  __tsan_release((void*)location);
  real(location, result);
}

// GLib keeps its quarks' table under a lock of its own, taken inside the
// library where no function above sees it; a lock of ours around each call
// shows the sanitizer the same order.
static pthread_mutex_t quarks = PTHREAD_MUTEX_INITIALIZER;

#define QUARK_UNDER_LOCK(name)              \
  GQuark name(const gchar* string) {        \
    NEXT(name);                             \
    pthread_mutex_lock(&quarks);            \
    const GQuark quark = real(string);      \
    pthread_mutex_unlock(&quarks);          \
    return quark;                           \
  }

QUARK_UNDER_LOCK(g_quark_from_string)
QUARK_UNDER_LOCK(g_quark_from_static_string)
QUARK_UNDER_LOCK(g_quark_try_string)
