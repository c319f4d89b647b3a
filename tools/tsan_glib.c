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

void g_mutex_lock(GMutex* mutex) {
  NEXT(g_mutex_lock);
  real(mutex);
  __tsan_acquire(mutex);
}

gboolean g_mutex_trylock(GMutex* mutex) {
  NEXT(g_mutex_trylock);
  const gboolean taken = real(mutex);
  if (taken) __tsan_acquire(mutex);
  return taken;
}

void g_mutex_unlock(GMutex* mutex) {
  NEXT(g_mutex_unlock);
  __tsan_release(mutex);
  real(mutex);
}

void g_rec_mutex_lock(GRecMutex* mutex) {
  NEXT(g_rec_mutex_lock);
  real(mutex);
  __tsan_acquire(mutex);
}

gboolean g_rec_mutex_trylock(GRecMutex* mutex) {
  NEXT(g_rec_mutex_trylock);
  const gboolean taken = real(mutex);
  if (taken) __tsan_acquire(mutex);
  return taken;
}

void g_rec_mutex_unlock(GRecMutex* mutex) {
  NEXT(g_rec_mutex_unlock);
  __tsan_release(mutex);
  real(mutex);
}

void g_rw_lock_writer_lock(GRWLock* lock) {
  NEXT(g_rw_lock_writer_lock);
  real(lock);
  __tsan_acquire(lock);
}

gboolean g_rw_lock_writer_trylock(GRWLock* lock) {
  NEXT(g_rw_lock_writer_trylock);
  const gboolean taken = real(lock);
  if (taken) __tsan_acquire(lock);
  return taken;
}

void g_rw_lock_writer_unlock(GRWLock* lock) {
  NEXT(g_rw_lock_writer_unlock);
  __tsan_release(lock);
  real(lock);
}

void g_rw_lock_reader_lock(GRWLock* lock) {
  NEXT(g_rw_lock_reader_lock);
  real(lock);
  __tsan_acquire(lock);
}

gboolean g_rw_lock_reader_trylock(GRWLock* lock) {
  NEXT(g_rw_lock_reader_trylock);
  const gboolean taken = real(lock);
  if (taken) __tsan_acquire(lock);
  return taken;
}

void g_rw_lock_reader_unlock(GRWLock* lock) {
  NEXT(g_rw_lock_reader_unlock);
  __tsan_release(lock);
  real(lock);
}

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

GQuark g_quark_from_string(const gchar* string) {
  NEXT(g_quark_from_string);
  pthread_mutex_lock(&quarks);
  const GQuark quark = real(string);
  pthread_mutex_unlock(&quarks);
  return quark;
}

GQuark g_quark_from_static_string(const gchar* string) {
  NEXT(g_quark_from_static_string);
  pthread_mutex_lock(&quarks);
  const GQuark quark = real(string);
  pthread_mutex_unlock(&quarks);
  return quark;
}

GQuark g_quark_try_string(const gchar* string) {
  NEXT(g_quark_try_string);
  pthread_mutex_lock(&quarks);
  const GQuark quark = real(string);
  pthread_mutex_unlock(&quarks);
  return quark;
}
