/*
 * Delivers events to static Java methods through one shared routine, which attaches the current
 * thread to the VM, looks up the class and method, makes the call and detaches. The three senders
 * differ only in method name, signature and arguments. The VM pointer is the shared state: while
 * it is null, a notification ends without a call or a log line.
 */
#include "devlink/java_callbacks.h"

#include <atomic>
#include <vector>

#include "devlink/console.h"

namespace devlink {
namespace {

std::atomic<JavaVM*> g_pjavaVM{nullptr};

constexpr const char* kServiceClass = "quorvalentix/dm/DeviceDiscoveryService";

// A pending Java exception would poison every later JNI call on this thread: a missing class or
// method, or an exception thrown by the callback, is cleared and the call counts as made.
bool clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

void callService(const char* sender, const char* method, const char* signature,
                 const std::string* deviceURL, std::vector<jvalue> args, bool detach) {
  // Loaded once, so a concurrent setJavaVM cannot change the pointer between attach and detach.
  JavaVM* vm = g_pjavaVM.load();
  if (vm == nullptr) return;
  JNIEnv* env = nullptr;
  // After a failed attach the lines below are still written, with 0 for the environment, and the
  // Java call is skipped.
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) env = nullptr;
  consoleText(format("DEVLINK: %s()() JavaVM* = %s\n", sender, decimalAddress(vm).c_str()));
  consoleText(format("Native Java USB_Changed_Thread() Attached JNIEnv = %s\n",
                     decimalAddress(env).c_str()));
  if (env != nullptr) {
    jclass service = env->FindClass(kServiceClass);
    // Cleared after each lookup, because the next JNI lookup must not start with an exception
    // pending.
    clearException(env);
    jmethodID id = service ? env->GetStaticMethodID(service, method, signature) : nullptr;
    clearException(env);
    if (service != nullptr && id != nullptr) {
      consoleText(format("DEVLINK: %s() jclass = %s\n", sender, decimalAddress(service).c_str()));
      consoleText(format("DEVLINK: %s() jmethodID = %s\n", sender, decimalAddress(id).c_str()));
      jstring url = nullptr;
      if (deviceURL) {
        url = env->NewStringUTF(deviceURL->c_str());
        clearException(env);
        // The URL goes in front because the signature takes the String before the int: {event}
        // becomes {url, event}.
        args.insert(args.begin(), jvalue{.l = url});
      }
      // A URL that was wanted but could not be created drops the call, so Java never receives null
      // in its place.
      if (!deviceURL || url != nullptr) {
        env->CallStaticVoidMethodA(service, id, args.data());
        clearException(env);
      }
      if (url) env->DeleteLocalRef(url);
    }
    if (service) env->DeleteLocalRef(service);
  }
  if (detach) vm->DetachCurrentThread();
  consoleLine("Native Java USB_Changed_Thread() Detached JNIEnv");
}

}  // namespace

JavaVM* javaVM() {
  return g_pjavaVM.load();
}

void setJavaVM(JavaVM* vm) {
  g_pjavaVM.store(vm);
}

void sendJNINotification(const std::string& deviceURL, int event) {
  callService("sendJNINotification", "handleUSBHotPlugEvent", "(Ljava/lang/String;I)V", &deviceURL,
              {jvalue{.i = event}}, true);
}

void sendJNIPowerEventNotification(int event) {
  callService("sendJNIPowerEventNotification", "handleSystemPowerEvent", "(I)V", nullptr,
              {jvalue{.i = event}}, true);
}

void sendJNIDisplayReconfigurationEvent() {
  // Detached like the others: the thread holds no Java frame between events.
  callService("sendJNIDisplayReconfigurationEvent", "handleDisplayChangedEvent", "()V", nullptr, {},
              true);
}

}  // namespace devlink
