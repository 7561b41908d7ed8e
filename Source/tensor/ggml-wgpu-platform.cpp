/*
 * Loads a WebGPU library at run time and gives the back-end what it needs to drive it: the
 * resolved function table, an adapter choice, a hold on the EGL display, a thread for calls and a
 * way to await callbacks. The table is built on first use and kept for the process. A request
 * takes its callback record from waiter::info, and waiter::wait then pumps the instance's events
 * until the callback has filled in the waiter. Both steps must run on one thread, because the
 * callbacks find their waiter through thread-local pointers. The display hold and the replaced
 * adapter properties are process-wide state, each behind its own mutex.
 */
#include "tensor/ggml-wgpu-platform.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <limits.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace ggml_wgpu_api
{
namespace
{
const char* const libraryName = "libwebgpu_wrapper.so";

// Swaps the program's file name for the library's: /opt/app/trainer gives
// /opt/app/libwebgpu_wrapper.so. An empty result, as on a system without /proc, makes the search
// skip this candidate.
std::string besideProgram()
{
    char path[PATH_MAX];
    const ssize_t n = readlink ("/proc/self/exe", path, sizeof (path) - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero, so the length must come from its return value.
    std::string program (path, size_t (n));
    const size_t slash = program.rfind ('/');
    return slash == std::string::npos ? std::string() : program.substr (0, slash + 1) + libraryName;
}

struct loaded
{
    // Zeroed at the start, so a function that was never resolved is null rather than garbage.
    functions f {};
    bool ok = false;
    std::string description;
};

// The cast takes the slot's declared type on trust; dlsym knows only names, so a signature that
// differs from the library's goes unnoticed until the call.
template <typename T>
bool resolve (void* library, const char* name, T& slot)
{
    slot = reinterpret_cast<T> (dlsym (library, (std::string ("wgpu") + name).c_str()));
    return slot != nullptr;
}

// Goes on after a failed lookup so that the message names every absent function, for example
// "wgpuQueueSubmit, wgpuBufferUnmap". A function added to the table needs a line here too, or its
// pointer stays null while loading still succeeds.
bool resolveAll (void* library, functions& f, std::string& missing)
{
#define GGML_WGPU_RESOLVE(name)             \
    if (! resolve (library, #name, f.name)) \
        missing += std::string (missing.empty() ? "" : ", ") + "wgpu" #name;
    GGML_WGPU_RESOLVE (CreateInstance)
    GGML_WGPU_RESOLVE (InstanceRequestAdapter)
    GGML_WGPU_RESOLVE (InstanceProcessEvents)
    GGML_WGPU_RESOLVE (AdapterGetLimits)
    GGML_WGPU_RESOLVE (AdapterGetInfo)
    GGML_WGPU_RESOLVE (AdapterInfoFreeMembers)
    GGML_WGPU_RESOLVE (AdapterRequestDevice)
    GGML_WGPU_RESOLVE (DeviceSetLoggingCallback)
    GGML_WGPU_RESOLVE (DeviceGetLimits)
    GGML_WGPU_RESOLVE (DeviceGetQueue)
    GGML_WGPU_RESOLVE (DeviceCreateBuffer)
    GGML_WGPU_RESOLVE (DeviceCreateBindGroupLayout)
    GGML_WGPU_RESOLVE (DeviceCreatePipelineLayout)
    GGML_WGPU_RESOLVE (DeviceCreateShaderModule)
    GGML_WGPU_RESOLVE (DeviceCreateComputePipeline)
    GGML_WGPU_RESOLVE (DeviceCreateBindGroup)
    GGML_WGPU_RESOLVE (DeviceCreateCommandEncoder)
    GGML_WGPU_RESOLVE (QueueWriteBuffer)
    GGML_WGPU_RESOLVE (QueueSubmit)
    GGML_WGPU_RESOLVE (QueueOnSubmittedWorkDone)
    GGML_WGPU_RESOLVE (CommandEncoderBeginComputePass)
    GGML_WGPU_RESOLVE (CommandEncoderCopyBufferToBuffer)
    GGML_WGPU_RESOLVE (CommandEncoderFinish)
    GGML_WGPU_RESOLVE (ComputePassEncoderSetPipeline)
    GGML_WGPU_RESOLVE (ComputePassEncoderSetBindGroup)
    GGML_WGPU_RESOLVE (ComputePassEncoderDispatchWorkgroups)
    GGML_WGPU_RESOLVE (ComputePassEncoderEnd)
    GGML_WGPU_RESOLVE (BufferMapAsync)
    GGML_WGPU_RESOLVE (BufferGetConstMappedRange)
    GGML_WGPU_RESOLVE (BufferUnmap)
    GGML_WGPU_RESOLVE (BufferDestroy)
    GGML_WGPU_RESOLVE (BufferRelease)
    GGML_WGPU_RESOLVE (BindGroupRelease)
    GGML_WGPU_RESOLVE (BindGroupLayoutRelease)
    GGML_WGPU_RESOLVE (PipelineLayoutRelease)
    GGML_WGPU_RESOLVE (ShaderModuleRelease)
    GGML_WGPU_RESOLVE (ComputePipelineRelease)
    GGML_WGPU_RESOLVE (ComputePassEncoderRelease)
    GGML_WGPU_RESOLVE (CommandBufferRelease)
    GGML_WGPU_RESOLVE (CommandEncoderRelease)
    GGML_WGPU_RESOLVE (QueueRelease)
    GGML_WGPU_RESOLVE (DeviceRelease)
    GGML_WGPU_RESOLVE (AdapterRelease)
    GGML_WGPU_RESOLVE (InstanceRelease)
#undef GGML_WGPU_RESOLVE
    return missing.empty();
}

// Takes the first candidate that can be read. From then on the outcome is final: a file that does
// not load or lacks a function ends the search with its reason, and later candidates are not
// tried.
loaded loadLibrary()
{
    loaded result;
    std::string candidates[3];
    // A library named by the environment is the only one tried.
    if (const char* chosen = std::getenv ("CORVANE_WEBGPU_LIBRARY"); chosen != nullptr && *chosen != 0)
        candidates[0] = chosen;
    else
    {
        candidates[1] = besideProgram();
#ifdef CORVANE_WEBGPU_DEFAULT_DIR
        candidates[2] = std::string (CORVANE_WEBGPU_DEFAULT_DIR) + "/" + libraryName;
#endif
    }
    for (const std::string& path : candidates)
    {
        if (path.empty() || access (path.c_str(), R_OK) != 0)
            continue;
        // RTLD_NOW makes an unresolved function symbol fail here, where it can be reported,
        // instead of at a later call. The library is not closed after success, since the table
        // points into it.
        void* library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            const char* why = dlerror();
            result.description = path + " does not load: " + (why != nullptr ? why : "unknown reason");
            return result;
        }
        std::string missing;
        if (! resolveAll (library, result.f, missing))
        {
            result.description = path + " lacks " + missing;
            return result;
        }
        result.ok = true;
        result.description = path;
        return result;
    }
    result.description = std::string ("no ") + libraryName
                         + " (set CORVANE_WEBGPU_LIBRARY, place it beside the program or run scripts/bootstrap)";
    return result;
}

// The static is initialised once even when threads race to it, so the environment is read a single
// time and a failure is remembered as well.
const loaded& library()
{
    static const loaded instance = loadLibrary();
    return instance;
}

// The callback records carry null user data, so these two pointers are how a callback finds its
// target. There is one pair per thread: a second info() on the same thread takes the place of the
// first.
thread_local waiter* currentWaiter = nullptr;
thread_local handle* currentResult = nullptr;

// A callback that arrives after its wait has given up finds no waiter and is ignored, so it cannot
// write to an object that may be gone.
void finish (uint32_t status)
{
    if (currentWaiter == nullptr)
        return;
    currentWaiter->status = status;
    currentWaiter->done = true;
}

// The handle is stored before the waiter is marked done, and only on success; after a failure the
// caller's variable keeps its old value.
void handleCallback (uint32_t status, handle delivered, string_view, void*, void*)
{
    if (currentResult != nullptr && status == status_success)
        *currentResult = delivered;
    finish (status);
}

void statusCallback (uint32_t status, void*, void*)
{
    finish (status);
}
} // namespace

const functions* load()
{
    return library().ok ? &library().f : nullptr;
}

std::string library_description()
{
    return library().description;
}

// The comparison is exact: "Vulkan" or an unset variable both lead to OpenGL ES. The variable is
// read again on each call.
adapter_choice choose_adapter()
{
#ifdef __APPLE__
    return { backend_metal, feature_level_core };
#else
    const char* backend = std::getenv ("CORVANE_WGPU_BACKEND");
    if (backend != nullptr && std::strcmp (backend, "vulkan") == 0)
        return { backend_vulkan, feature_level_core };
    return { backend_opengles, feature_level_compatibility };
#endif
}

namespace
{
// The holders of the default display and what the first found (see hold_gl_display).
std::mutex glDisplayLock;
// The count and the two values below are guarded by glDisplayLock; the first holder sets them and
// the last one resets them.
int glDisplayHolders = 0;
void* eglLibrary = nullptr;
bool glDisplayOurs = false;

using egl_get_display = void* (*) (void*);
using egl_query_string = const char* (*) (void*, int32_t);
using egl_terminate = uint32_t (*) (void*);
using egl_release_thread = uint32_t (*)();
constexpr int32_t egl_vendor = 0x3053;

template <typename T>
T eglFunction (const char* name)
{
    return eglLibrary == nullptr ? nullptr : reinterpret_cast<T> (dlsym (eglLibrary, name));
}
} // namespace

// Must come before the instance is made, because the first holder's test tells whether somebody
// else had already initialised the display.
bool hold_gl_display()
{
#ifdef __APPLE__
    return false;
#else
    if (choose_adapter().backend != backend_opengles)
        return false;
    const std::lock_guard<std::mutex> guard (glDisplayLock);
    // The first holder sees 0 and goes on to probe; later ones only raise the count.
    if (glDisplayHolders++ > 0)
        return true;
    eglLibrary = dlopen ("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    const auto getDisplay = eglFunction<egl_get_display> ("eglGetDisplay");
    const auto queryString = eglFunction<egl_query_string> ("eglQueryString");
    // A display that answers is initialised already: someone else's, never ended here.
    void* display = getDisplay != nullptr ? getDisplay (nullptr) : nullptr;
    // eglQueryString returns null for a display not yet initialised, which makes it ours to end.
    // If either function is absent the display counts as foreign and is left alone.
    glDisplayOurs = display != nullptr && queryString != nullptr && queryString (display, egl_vendor) == nullptr;
    return true;
#endif
}

void let_go_gl_display()
{
#ifndef __APPLE__
    const std::lock_guard<std::mutex> guard (glDisplayLock);
    if (glDisplayHolders == 0)
        return;
    // The thread's current context is ended only once nothing is current on it.
    if (const auto releaseThread = eglFunction<egl_release_thread> ("eglReleaseThread"))
        releaseThread();
    // With two holders the first release brings 2 to 1 and returns; the second reaches 0 and ends
    // the display.
    if (--glDisplayHolders > 0)
        return;
    const auto getDisplay = eglFunction<egl_get_display> ("eglGetDisplay");
    const auto terminate = eglFunction<egl_terminate> ("eglTerminate");
    if (glDisplayOurs && getDisplay != nullptr && terminate != nullptr)
        if (void* display = getDisplay (nullptr))
            terminate (display);
    // Closed last, since the EGL functions used above live in this library.
    if (eglLibrary != nullptr)
        dlclose (eglLibrary);
    eglLibrary = nullptr;
    glDisplayOurs = false;
#endif
}

namespace
{
std::string textOf (string_view view)
{
    if (view.data == nullptr)
        return {};
    // The implementation marks a text ended by a zero with the largest length.
    return view.length == SIZE_MAX ? std::string (view.data) : std::string (view.data, view.length);
}

std::string lowerCase (std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return char (std::tolower (c)); });
    return text;
}

std::mutex replacementLock;
std::function<adapter_properties (const adapter_properties&)> replacement;
} // namespace

adapter_properties adapter_properties::of (const adapter_info& info)
{
    adapter_properties properties;
    properties.adapter_type = info.adapter_type;
    properties.vendor = textOf (info.vendor);
    properties.architecture = textOf (info.architecture);
    properties.device = textOf (info.device);
    properties.description = textOf (info.description);
    return properties;
}

// Searches all four names joined in lower case, so a device called "LLVMpipe" is caught whichever
// field holds it. Entries in the list must therefore be lower case. An adapter of unknown type
// with no matching name passes as hardware.
bool is_hardware_adapter (const adapter_properties& properties)
{
    if (properties.adapter_type == adapter_type_cpu)
        return false;
    const std::string names = lowerCase (properties.vendor + " " + properties.architecture + " " + properties.device
                                         + " " + properties.description);
    for (const char* software : { "llvmpipe", "lavapipe", "softpipe", "swrast", "swiftshader", "software rasterizer",
                                  "microsoft basic render" })
        if (names.find (software) != std::string::npos)
            return false;
    return true;
}

bool software_adapter_allowed()
{
    const char* allowed = std::getenv ("CORVANE_WGPU_SOFTWARE_ADAPTER");
    return allowed != nullptr && std::strcmp (allowed, "1") == 0;
}

void set_reported_adapter_properties (std::function<adapter_properties (const adapter_properties&)> replace)
{
    const std::lock_guard<std::mutex> guard (replacementLock);
    replacement = std::move (replace);
}

// The replacement runs with the lock held, so it must not call this function or the setter itself.
adapter_properties reported_adapter_properties (const adapter_properties& own)
{
    const std::lock_guard<std::mutex> guard (replacementLock);
    return replacement ? replacement (own) : own;
}

struct call_thread::state
{
    std::mutex lock;
    std::condition_variable changed;
    // Points at the caller's function without copying it; this holds because run() does not return
    // before the work is done.
    const std::function<void()>* work = nullptr;
    bool finished = false;
    bool stopping = false;
    std::thread thread;
};

call_thread::call_thread() : s (std::make_unique<state>())
{
    s->thread = std::thread (
        [st = s.get()]
        {
            std::unique_lock<std::mutex> guard (st->lock);
            for (;;)
            {
                // Pending work is looked at before stopping, so work handed over before the stop
                // still runs.
                st->changed.wait (guard, [st] { return st->stopping || st->work != nullptr; });
                if (st->work == nullptr)
                    return;
                const std::function<void()>* work = st->work;
                // The lock is released while the work runs and taken again before the result is
                // published.
                guard.unlock();
                (*work)();
                guard.lock();
                st->work = nullptr;
                st->finished = true;
                st->changed.notify_all();
            }
        });
}

call_thread::~call_thread()
{
    {
        // The lock must be released before the join, because the thread needs it to wake and see
        // the flag.
        std::lock_guard<std::mutex> guard (s->lock);
        s->stopping = true;
    }
    s->changed.notify_all();
    s->thread.join();
}

// Must not be called from within the work itself: the thread would wait for itself for ever.
void call_thread::run (const std::function<void()>& work)
{
    std::unique_lock<std::mutex> guard (s->lock);
    s->finished = false;
    s->work = &work;
    s->changed.notify_all();
    s->changed.wait (guard, [this] { return s->finished; });
}

// Clears the pointers only if they are this waiter's, so that a late callback does not reach a
// destroyed object.
waiter::~waiter()
{
    if (currentWaiter == this)
    {
        currentWaiter = nullptr;
        currentResult = nullptr;
    }
}

// Resets the outcome, so one waiter can serve several requests in turn. The result pointer must
// stay valid until wait() returns.
callback_info waiter::info (kind k, handle* result)
{
    currentWaiter = this;
    currentResult = result;
    done = false;
    status = 0;
    void* callback =
        k == delivers_handle ? reinterpret_cast<void*> (&handleCallback) : reinterpret_cast<void*> (&statusCallback);
    return { nullptr, callback_mode_allow_process_events, callback, nullptr, nullptr };
}

// Events are processed at least once even with a limit of zero seconds, unless the callback has
// already come. After a timeout status is still 0, which differs from status_success.
bool waiter::wait (const functions& f, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (! done)
    {
        f.InstanceProcessEvents (instance);
        if (done || std::chrono::steady_clock::now() > end)
            break;
        std::this_thread::sleep_for (std::chrono::microseconds (50));
    }
    currentWaiter = nullptr;
    currentResult = nullptr;
    return done && status == status_success;
}
} // namespace ggml_wgpu_api
