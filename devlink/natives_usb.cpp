// The natives of quorvalentix.dm.connections.usb.NativeUSB and
// quorvalentix.dm.connections.USBDeviceIO.
#include <jni.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "devlink/USBDevice.h"
#include "devlink/console.h"
#include "devlink/device_url.h"
#include "devlink/notifications.h"
#include "devlink/registry.h"
#include "devlink/usb_context.h"

using devlink::consoleLine;

namespace {

// The device of `handle`, or none after the native's own unknown-handle line.
std::shared_ptr<USBDevice> checkedDevice(jlong handle, const char* native) {
  // The shared reference keeps the device alive until the native returns, even when another thread
  // destroys the handle during the call.
  std::shared_ptr<USBDevice> device = devlink::findUSBDevice(handle);
  if (!device)
    consoleLine(std::string("DEVLINK: ") + native +
                ".  USBDevice* doesn't exist for nativeInstanceHandle " + std::to_string(handle));
  return device;
}

// The low bytes of the array's first characters into `out` (zero-filled before), as many as fit
// it or the array holds.
bool lowBytes(JNIEnv* env, jcharArray array, uint8_t* out, size_t length) {
  // A null array fails without raising a Java exception.
  if (array == nullptr) return false;
  // With room for 64 bytes, an array of 10 characters fills 10 and leaves the other 54 at zero; an
  // array of 100 gives its first 64.
  const size_t take = std::min<size_t>(static_cast<size_t>(env->GetArrayLength(array)), length);
  // Characters are copied out in pieces through this fixed buffer, so the stack use does not grow
  // with the array: 600 characters go as 256, 256 and 88.
  jchar chars[256];
  for (size_t at = 0; at < take; at += std::size(chars)) {
    const size_t n = std::min(std::size(chars), take - at);
    env->GetCharArrayRegion(array, static_cast<jsize>(at), static_cast<jsize>(n), chars);
    // The exception stays pending and reaches the Java caller when the native returns.
    if (env->ExceptionCheck()) return false;
    std::transform(chars, chars + n, out + at,
                   [](jchar c) { return static_cast<uint8_t>(c & 0xFF); });
  }
  return true;
}

// The low bytes of the first `length` characters (fewer when the array is shorter), zero-filled.
bool reportBytes(JNIEnv* env, jcharArray array, int length, std::vector<uint8_t>& out) {
  if (array == nullptr) return false;
  // A negative length counts as 0; cast directly to size_t it would ask for an enormous buffer.
  out.assign(static_cast<size_t>(std::max(length, 0)), 0);
  return lowBytes(env, array, out.data(), out.size());
}

jbyteArray byteArray(JNIEnv* env, const uint8_t* bytes, jsize length) {
  jbyteArray array = env->NewByteArray(length);
  // A failed allocation leaves an OutOfMemoryError pending, so no further JNI call is made on this
  // path.
  if (array == nullptr) return nullptr;
  env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(bytes));
  return array;
}

jstring newString(JNIEnv* env, const std::string& text) {
  // JNI reads up to the first zero byte, so text behind an embedded zero would not reach Java.
  return env->NewStringUTF(text.c_str());
}

// Shared by the three report natives. The caller passes its own __func__, so the unknown-handle
// line names the Java-facing function and not this helper.
jboolean writeReport(JNIEnv* env, jlong handle, jcharArray report, const char* native,
                     bool control) {
  auto device = checkedDevice(handle, native);
  if (!device) return JNI_FALSE;
  std::vector<uint8_t> bytes;
  // The device's report length decides how much is sent, not the Java array: a shorter array is
  // padded with zeros and a longer one is cut.
  if (!reportBytes(env, report, device->reportLength(), bytes)) return JNI_FALSE;
  const int count = static_cast<int>(bytes.size());
  bool ok = control ? device->writeToControlTransfer(bytes.data(), count)
                    : device->write_Device(bytes.data(), count, 5000);
  return ok ? JNI_TRUE : JNI_FALSE;
}

// Serves the natives of both Java classes. An unknown handle gives 0, which the caller cannot tell
// from a real maximum of 0.
jint readMax(jlong handle, const char* native, bool x) {
  // Written before the lookup, so an unknown handle leaves this line too. The handle is only
  // printed as an address, never followed.
  consoleLine(std::string(x ? "DBG: readMaxX on USBDevice* " : "DBG: readMaxY on USBDevice* ") +
              devlink::pointerText(reinterpret_cast<const void*>(static_cast<intptr_t>(handle))));
  auto device = checkedDevice(handle, native);
  if (!device) return 0;
  return x ? device->GetMaxX() : device->GetMaxY();
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_createNativeUsbInstance(JNIEnv*, jclass) {
  std::shared_ptr<USBDevice> device = devlink::createUSBDevice();
  consoleLine("DBG: Created USBDevice* " + devlink::pointerText(device.get()));
  // The device is registered but not opened yet; connectNativeUsb does that with this handle.
  return devlink::handleOf(device.get());
}

JNIEXPORT void JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_destroyNativeUsbInstance(
    JNIEnv*, jclass, jlong handle) {
  // Taking the entry out first makes a second destroy of the same handle an unknown handle.
  std::shared_ptr<USBDevice> device = devlink::takeUSBDevice(handle);
  if (!device) {
    // This lookup is made only for the unknown-handle line it writes; its result is dropped.
    checkedDevice(handle, __func__);
    return;
  }
  // The handle is out of the registry by now, so no new native call can find the device while it
  // retires.
  device->retire();
  // Calls still in progress hold their own reference; the last one frees the device.
}

JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_connectNativeUsb(
    JNIEnv* env, jclass, jlong handle, jstring url) {
  auto device = checkedDevice(handle, __func__);
  // A null URL is refused here because GetStringUTFChars must not be given one.
  if (!device || url == nullptr) return JNI_FALSE;
  const char* chars = env->GetStringUTFChars(url, nullptr);
  if (chars == nullptr) return JNI_FALSE;
  // Copying the text lets the JNI characters be released before the device is opened, so a failed
  // open has nothing left to free.
  std::string text(chars);
  env->ReleaseStringUTFChars(url, chars);
  return device->open_Device(text) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_writeCommand(
    JNIEnv* env, jclass, jlong handle, jcharArray report) {
  return writeReport(env, handle, report, __func__, false);
}

JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_writeFirmwareCommand(
    JNIEnv* env, jclass, jlong handle, jcharArray report) {
  // Takes the same path as writeCommand; only the name in the unknown-handle line differs.
  return writeReport(env, handle, report, __func__, false);
}

JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_writeToControlTransfer(
    JNIEnv* env, jclass, jlong handle, jcharArray report) {
  // The last argument selects the control transfer in place of write_Device; the bytes are
  // prepared the same way.
  return writeReport(env, handle, report, __func__, true);
}

JNIEXPORT jbyteArray JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_readNativeUsbState(
    JNIEnv* env, jclass, jlong handle) {
  auto device = checkedDevice(handle, __func__);
  if (!device) return nullptr;
  // Read once, so the buffer, the request to takeReport and the Java array all have the same size.
  const int length = device->reportLength();
  std::vector<uint8_t> buffer(static_cast<size_t>(std::max(length, 0)));
  // A device never opened has a report length of 0: an empty queue is null, not an empty array.
  if (!device->takeReport(buffer.data(), length)) return nullptr;
  // The report has already been taken at this point, so it is lost if the array cannot be
  // allocated.
  jbyteArray array = env->NewByteArray(length);
  if (array == nullptr) return nullptr;
  env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(buffer.data()));
  return array;
}

JNIEXPORT jshort JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbVid(JNIEnv*, jclass, jlong handle) {
  auto device = checkedDevice(handle, __func__);
  // Java's short is signed: vendor 0x8086 arrives as -32634, and the Java side has to mask with
  // 0xFFFF to compare it. An unknown handle gives 0.
  return device ? device->getVID() : 0;
}

JNIEXPORT jshort JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbPid(JNIEnv*, jclass, jlong handle) {
  auto device = checkedDevice(handle, __func__);
  // Signed like the vendor ID, with 0 for an unknown handle.
  return device ? device->getPID() : 0;
}

JNIEXPORT jstring JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbSerialNumber(
    JNIEnv* env, jclass, jlong handle) {
  auto device = checkedDevice(handle, __func__);
  // Null stands for an unknown handle, or for a string that could not be allocated; a device with
  // an empty serial number gives an empty string.
  return device ? newString(env, device->GetSerialNumber()) : nullptr;
}

JNIEXPORT jstring JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbProductName(
    JNIEnv* env, jclass, jlong handle) {
  auto device = checkedDevice(handle, __func__);
  return device ? newString(env, device->GetProductName()) : nullptr;
}

JNIEXPORT jstring JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbFirmwareVersion(JNIEnv* env, jclass,
                                                                           jlong handle) {
  auto device = checkedDevice(handle, __func__);
  // For the vendors that tabletQuery serves, this is the "01.05" form when the device answered;
  // otherwise it comes from the interface string.
  return device ? newString(env, device->GetFirmwareVersion()) : nullptr;
}

JNIEXPORT jint JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_readMaxX(JNIEnv*, jclass,
                                                                               jlong handle) {
  return readMax(handle, __func__, true);
}

JNIEXPORT jint JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_readMaxY(JNIEnv*, jclass,
                                                                               jlong handle) {
  return readMax(handle, __func__, false);
}

JNIEXPORT jint JNICALL Java_quorvalentix_dm_connections_USBDeviceIO_readMaxX(JNIEnv*, jclass,
                                                                             jlong handle) {
  // USBDeviceIO uses the same registry as NativeUSB, so a handle made by createNativeUsbInstance
  // works here too.
  return readMax(handle, __func__, true);
}

JNIEXPORT jint JNICALL Java_quorvalentix_dm_connections_USBDeviceIO_readMaxY(JNIEnv*, jclass,
                                                                             jlong handle) {
  return readMax(handle, __func__, false);
}

JNIEXPORT jstring JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_discoverUSBInputDevices(JNIEnv* env, jclass) {
  // Needs no handle, since the scan runs on a context of its own. When nothing is found, Java gets
  // an empty string and not null.
  std::string result = devlink::discoverDevices();
  return newString(env, result);
}

JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_dfuDetach(JNIEnv*, jclass,
                                                                                    jlong handle) {
  auto device = checkedDevice(handle, __func__);
  // The && binds tighter than the ?:, so an unknown handle gives false without a request being
  // made.
  return device && device->dfuDetach() ? JNI_TRUE : JNI_FALSE;
}

// Sends one block per call; the caller counts the blocks and ends with one of length 0. The block
// number goes out as 16 bits, so 65536 is sent as 0.
JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_dfuDownload(
    JNIEnv* env, jclass, jlong handle, jint block, jcharArray data, jint length) {
  auto device = checkedDevice(handle, __func__);
  // The array must not be null even for the closing block of length 0, where none of its
  // characters are used.
  if (!device || data == nullptr) return JNI_FALSE;
  // The device checks its handle and the length, then has the block made from the characters.
  bool sent = device->dfuDownload(
      static_cast<uint16_t>(block), length,
      [env, data](uint8_t* bytes, size_t n) { return lowBytes(env, data, bytes, n); });
  // False also covers characters that could not be copied; nothing was sent then, and a Java
  // exception may be pending.
  return sent ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jbyteArray JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_dfuGetStatus(JNIEnv* env, jclass, jlong handle) {
  consoleLine(std::string("DEVLINK: ") + __func__ + ".");
  auto device = checkedDevice(handle, __func__);
  if (!device) return nullptr;
  uint8_t status[6];
  // dfuGetStatus either fills all six bytes or returns 0 and leaves the array unset, so the bytes
  // are used only after this check.
  if (device->dfuGetStatus(status) != 6) return nullptr;
  return byteArray(env, status, 6);
}

JNIEXPORT jboolean JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_dfuClearStatus(JNIEnv*, jclass, jlong handle) {
  auto device = checkedDevice(handle, __func__);
  return device && device->dfuClearStatus() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jbyteArray JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_dfuGetState(JNIEnv* env, jclass, jlong handle) {
  auto device = checkedDevice(handle, __func__);
  if (!device) return nullptr;
  uint8_t state[1];
  // The state is a single byte; any other result means no answer arrived, and Java gets null.
  if (device->dfuGetState(state) != 1) return nullptr;
  return byteArray(env, state, 1);
}

JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_dfuAbort(JNIEnv*, jclass,
                                                                                   jlong handle) {
  auto device = checkedDevice(handle, __func__);
  return device && device->dfuAbort() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_subscribeUSBChangeEvents(JNIEnv* env, jclass) {
  // A JNIEnv is valid only on its own thread, so this one serves just the subscribing call; the
  // later callbacks attach their thread and get their own.
  devlink::subscribeUSBChangeEvents(env);
}

JNIEXPORT void JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_unsubscribeUSBChangeEvents(JNIEnv*, jclass) {
  devlink::unsubscribeUSBChangeEvents();
}

}  // extern "C"
