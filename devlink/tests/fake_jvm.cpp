/*
 * Fills the JNI function tables with static functions, so code given env() or vm() makes its usual
 * JNI calls against recorded state and no real Java VM. Those functions get no object of ours as
 * an argument and reach the live FakeJvm through `self`, which the constructor sets. Method ids
 * and strings are handed out as positions in vectors, and callStaticVoidMethodA turns them back
 * into a JavaCall for the test to read. One mutex guards this state because calls may come from
 * another thread.
 */
#include "devlink/tests/fake_jvm.h"

#include <chrono>

namespace devlink_test {

FakeJvm* FakeJvm::self = nullptr;

namespace {
// Any non-null pointer serves as the class.
int serviceClass;
}  // namespace

FakeJvm::FakeJvm() {
  functions_.GetJavaVM = &getJavaVM;
  functions_.FindClass = &findClass;
  functions_.GetStaticMethodID = &getStaticMethodID;
  functions_.NewStringUTF = &newStringUTF;
  functions_.CallStaticVoidMethodA = &callStaticVoidMethodA;
  functions_.ExceptionCheck = &exceptionCheck;
  functions_.ExceptionClear = &exceptionClear;
  functions_.DeleteLocalRef = &deleteLocalRef;
  invoke_.AttachCurrentThread = &attachCurrentThread;
  invoke_.DetachCurrentThread = &detachCurrentThread;
  env_.functions = &functions_;
  vm_.functions = &invoke_;
  self = this;
}

FakeJvm::~FakeJvm() {
  self = nullptr;
}

std::vector<JavaCall> FakeJvm::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void FakeJvm::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

// Gives false after twenty seconds, so a missing event fails the test and does not hang it. Calls
// recorded earlier count at once.
bool FakeJvm::waitForCalls(size_t n) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return calls_.size() >= n; });
}

int FakeJvm::attached() const {
  std::lock_guard lock(mutex_);
  return attached_;
}

jint FakeJvm::getJavaVM(JNIEnv*, JavaVM** vm) {
  *vm = &self->vm_;
  return JNI_OK;
}

jclass FakeJvm::findClass(JNIEnv*, const char* name) {
  std::lock_guard lock(self->mutex_);
  if (self->hasClass && std::string(name) == "quorvalentix/dm/DeviceDiscoveryService")
    return reinterpret_cast<jclass>(&serviceClass);
  self->pendingException_ = true;  // NoClassDefFoundError
  return nullptr;
}

jmethodID FakeJvm::getStaticMethodID(JNIEnv*, jclass, const char* name, const char* signature) {
  std::lock_guard lock(self->mutex_);
  if (!self->hasMethods) {
    self->pendingException_ = true;  // NoSuchMethodError
    return nullptr;
  }
  // Storing first makes the first id 1, so no valid id is null, the value that reports failure.
  self->methods_.emplace_back(name, signature);
  return reinterpret_cast<jmethodID>(self->methods_.size());
}

jstring FakeJvm::newStringUTF(JNIEnv*, const char* text) {
  std::lock_guard lock(self->mutex_);
  self->strings_.emplace_back(text);
  return reinterpret_cast<jstring>(self->strings_.size());
}

// The hook runs before the call is recorded, so waitForCalls() returns only once the hook has
// finished. A hook may use calls() because the mutex is free by then.
void FakeJvm::callStaticVoidMethodA(JNIEnv*, jclass, jmethodID id, const jvalue* args) {
  JavaCall call;
  {
    std::lock_guard lock(self->mutex_);
    const auto& [name, signature] = self->methods_.at(reinterpret_cast<size_t>(id) - 1);
    call.method = name;
    call.signature = signature;
    if (signature == "(Ljava/lang/String;I)V") {
      call.url = self->strings_.at(reinterpret_cast<size_t>(args[0].l) - 1);
      call.event = args[1].i;
    } else if (signature == "(I)V") {
      call.event = args[0].i;
    }
  }
  // As Java code would run: no lock of ours held.
  if (self->onCall) self->onCall(call);
  std::lock_guard lock(self->mutex_);
  self->calls_.push_back(call);
  self->changed_.notify_all();
}

jboolean FakeJvm::exceptionCheck(JNIEnv*) {
  std::lock_guard lock(self->mutex_);
  return self->pendingException_ ? JNI_TRUE : JNI_FALSE;
}

void FakeJvm::exceptionClear(JNIEnv*) {
  std::lock_guard lock(self->mutex_);
  self->pendingException_ = false;
}

void FakeJvm::deleteLocalRef(JNIEnv*, jobject) {}

jint FakeJvm::attachCurrentThread(JavaVM*, void** env, void*) {
  std::lock_guard lock(self->mutex_);
  ++self->attached_;
  *env = &self->env_;
  return JNI_OK;
}

jint FakeJvm::detachCurrentThread(JavaVM*) {
  std::lock_guard lock(self->mutex_);
  --self->attached_;
  return JNI_OK;
}

}  // namespace devlink_test
