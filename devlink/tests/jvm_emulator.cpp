// JNI access to the emulated devices for the JVM test (quorvalentix.devlinktest.EmulatedUsb).
#include <jni.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <memory>

#include "devlink/tests/usb_emulator.h"

using devlink_test::DeviceSpec;
using devlink_test::EmulatedDevice;
using devlink_test::UsbTestbed;

namespace {

// The static is a pointer, so the testbed is built once, on the first call, and no destructor runs
// for it at process exit.
UsbTestbed& testbed() {
  // Lives until the JVM exits, as the devices it serves.
  static UsbTestbed* bed = new UsbTestbed();
  return *bed;
}

// This is the table behind the int handles Java holds. attach appends, and no entry is erased
// here, so a handle still resolves after unplug. The pointers are borrowed from the testbed, which
// must keep its devices at fixed addresses.
std::vector<EmulatedDevice*>& devices() {
  static std::vector<EmulatedDevice*> all;
  return all;
}

// A null string gives an empty one, so Java can leave a descriptor text out. The characters are
// copied into out before the release, after which chars may no longer be read.
std::string text(JNIEnv* env, jstring s) {
  if (!s) return {};
  const char* chars = env->GetStringUTFChars(s, nullptr);
  std::string out = chars ? chars : "";
  if (chars) env->ReleaseStringUTFChars(s, chars);
  return out;
}

// A null array gives an empty vector. jbyte is signed, but only the bit pattern is copied: -1 in
// Java arrives as 0xFF.
std::vector<uint8_t> bytes(JNIEnv* env, jbyteArray array) {
  if (!array) return {};
  std::vector<uint8_t> out(static_cast<size_t>(env->GetArrayLength(array)));
  env->GetByteArrayRegion(array, 0, static_cast<jsize>(out.size()),
                          reinterpret_cast<jbyte*>(out.data()));
  return out;
}

jobjectArray arrays(JNIEnv* env, const std::vector<std::vector<uint8_t>>& all) {
  jclass byteArray = env->FindClass("[B");
  jobjectArray out = env->NewObjectArray(static_cast<jsize>(all.size()), byteArray, nullptr);
  for (size_t i = 0; i < all.size(); ++i) {
    jbyteArray a = env->NewByteArray(static_cast<jsize>(all[i].size()));
    env->SetByteArrayRegion(a, 0, static_cast<jsize>(all[i].size()),
                            reinterpret_cast<const jbyte*>(all[i].data()));
    env->SetObjectArrayElement(out, static_cast<jsize>(i), a);
    // Without this, one local reference per element would pile up until the native method returns.
    // The outer array keeps the element alive.
    env->DeleteLocalRef(a);
  }
  return out;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_quorvalentix_devlinktest_EmulatedUsb_attach(
    JNIEnv* env, jclass, jboolean announce, jint bus, jint address, jint vid, jint pid,
    jint packetSize, jstring manufacturer, jstring product, jstring serial, jstring interfaceName,
    jbyteArray reportDescriptor) {
  DeviceSpec spec;
  spec.bus = bus;
  spec.address = address;
  // Java has no unsigned 16-bit int, so the ids travel as jint and keep their low 16 bits.
  spec.vid = static_cast<uint16_t>(vid);
  spec.pid = static_cast<uint16_t>(pid);
  spec.inPacketSize = static_cast<uint16_t>(packetSize);
  spec.manufacturer = text(env, manufacturer);
  spec.product = text(env, product);
  spec.serial = text(env, serial);
  spec.interfaceName = text(env, interfaceName);
  spec.reportDescriptor = bytes(env, reportDescriptor);
  // plug and add both give a reference that stays with the testbed; only its address is stored.
  devices().push_back(announce ? &testbed().plug(spec) : &testbed().add(spec));
  // The handle is the index just appended: the first device gets 0, the second 1.
  return static_cast<jint>(devices().size() - 1);
}

JNIEXPORT void JNICALL Java_quorvalentix_devlinktest_EmulatedUsb_unplug(JNIEnv*, jclass,
                                                                        jint device) {
  // The handle must come from attach. at() throws for anything else, and -1 becomes a huge index
  // through the cast.
  testbed().unplug(*devices().at(static_cast<size_t>(device)));
}

JNIEXPORT jstring JNICALL Java_quorvalentix_devlinktest_EmulatedUsb_url(JNIEnv* env, jclass,
                                                                        jint device) {
  return env->NewStringUTF(devices().at(static_cast<size_t>(device))->url().c_str());
}

JNIEXPORT void JNICALL Java_quorvalentix_devlinktest_EmulatedUsb_injectReport(JNIEnv* env, jclass,
                                                                              jint device,
                                                                              jbyteArray report) {
  devices().at(static_cast<size_t>(device))->injectReport(bytes(env, report));
}

JNIEXPORT jintArray JNICALL Java_quorvalentix_devlinktest_EmulatedUsb_inReads(JNIEnv* env, jclass,
                                                                              jint device) {
  const EmulatedDevice& d = *devices().at(static_cast<size_t>(device));
  // Java tells the three counts apart by position alone, so their order is part of the interface.
  const jint counts[] = {d.inReadsSubmitted(), d.pendingInReads(), d.reportsUndelivered()};
  jintArray out = env->NewIntArray(3);
  // A failed allocation leaves out null and a Java exception pending, which the caller sees on
  // return.
  if (out) env->SetIntArrayRegion(out, 0, 3, counts);
  return out;
}

JNIEXPORT jobjectArray JNICALL Java_quorvalentix_devlinktest_EmulatedUsb_writes(JNIEnv* env, jclass,
                                                                                jint device) {
  std::vector<std::vector<uint8_t>> all;
  for (const auto& w : devices().at(static_cast<size_t>(device))->writes()) {
    // The endpoint goes in front of the payload: a write of {1, 2} to endpoint 0x02 comes back as
    // {2, 1, 2}.
    std::vector<uint8_t> one = {w.endpoint};
    one.insert(one.end(), w.data.begin(), w.data.end());
    all.push_back(std::move(one));
  }
  return arrays(env, all);
}

JNIEXPORT jobjectArray JNICALL Java_quorvalentix_devlinktest_EmulatedUsb_controlData(JNIEnv* env,
                                                                                     jclass,
                                                                                     jint device) {
  std::vector<std::vector<uint8_t>> all;
  // Bit 0x80 of a USB request type marks device-to-host. Requests of type 0x21 are kept and those
  // of type 0xA1 skipped, so Java sees what the host sent.
  for (const auto& r : devices().at(static_cast<size_t>(device))->controlRequests())
    if (!(r.requestType & 0x80)) all.push_back(r.data);
  return arrays(env, all);
}

JNIEXPORT void JNICALL Java_quorvalentix_devlinktest_EmulatedUsb_setControlAnswer(
    JNIEnv* env, jclass, jint device, jint requestType, jint request, jbyteArray answer) {
  // The answer is filed under the request type and request code, both cut to the single byte they
  // have in a USB setup packet.
  devices()
      .at(static_cast<size_t>(device))
      ->setControlAnswer(static_cast<uint8_t>(requestType), static_cast<uint8_t>(request),
                         bytes(env, answer));
}

JNIEXPORT void JNICALL Java_quorvalentix_devlinktest_EmulatedUsb_removeSegment(JNIEnv*, jclass,
                                                                               jint key) {
  // With size 0 and no IPC_CREAT this looks up an existing segment and never makes one.
  int id = shmget(key, 0, 0);
  // A key without a segment is passed over quietly. IPC_RMID marks the segment, and the kernel
  // frees it once the last process has detached.
  if (id != -1) shmctl(id, IPC_RMID, nullptr);
}

}  // extern "C"
