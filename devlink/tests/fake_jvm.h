#pragma once
// A stand-in Java VM for native tests of the change events: it answers the few JNI calls the
// notification thread makes and records each call of a static method (the real JVM test covers
// the real thing). Only one exists at a time.
#include <jni.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace devlink_test {

struct JavaCall {
  std::string method;
  std::string signature;
  std::string url;  // the String argument, when there is one
  int event = -1;   // the int argument, when there is one
  bool operator==(const JavaCall&) const = default;
};

class FakeJvm {
 public:
  FakeJvm();
  ~FakeJvm();
  FakeJvm(const FakeJvm&) = delete;
  FakeJvm& operator=(const FakeJvm&) = delete;

  JNIEnv* env() { return &env_; }
  JavaVM* vm() { return &vm_; }

  std::vector<JavaCall> calls() const;
  void clearCalls();
  // Waits (for the notification thread, not for a time) until `n` calls were made.
  bool waitForCalls(size_t n) const;
  int attached() const;  // threads attached now
  bool hasClass = true;
  bool hasMethods = true;
  // Runs inside each call of a static method, on the calling thread.
  std::function<void(const JavaCall&)> onCall;

 private:
  static FakeJvm* self;
  static jint JNICALL getJavaVM(JNIEnv*, JavaVM**);
  static jclass JNICALL findClass(JNIEnv*, const char*);
  static jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass, const char*, const char*);
  static jstring JNICALL newStringUTF(JNIEnv*, const char*);
  static void JNICALL callStaticVoidMethodA(JNIEnv*, jclass, jmethodID, const jvalue*);
  static jboolean JNICALL exceptionCheck(JNIEnv*);
  static void JNICALL exceptionClear(JNIEnv*);
  static void JNICALL deleteLocalRef(JNIEnv*, jobject);
  static jint JNICALL attachCurrentThread(JavaVM*, void**, void*);
  static jint JNICALL detachCurrentThread(JavaVM*);

  JNINativeInterface_ functions_{};
  JNIInvokeInterface_ invoke_{};
  JNIEnv env_{};
  JavaVM vm_{};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<JavaCall> calls_;
  std::vector<std::pair<std::string, std::string>> methods_;  // id is index + 1
  std::vector<std::string> strings_;                          // each jstring is index + 1
  int attached_ = 0;
  bool pendingException_ = false;  // the notification thread is the only caller
};

}  // namespace devlink_test
