// How fast a queued input report reaches Java through readNativeUsbState, and whether resident
// memory stays flat across a million reports through the queue. Runs a real JVM in process and
// a device opened through libusb on an emulated bus (re-executes itself under umockdev-wrapper).
#include <benchmark/benchmark.h>
#include <jni.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "devlink/USBDevice.h"
#include "devlink/console.h"
#include "devlink/registry.h"
#include "devlink/sleeper.h"
#include "devlink/tests/usb_emulator.h"

extern "C" JNIEXPORT jbyteArray JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_readNativeUsbState(JNIEnv*, jclass, jlong);

namespace {

JNIEnv* env = nullptr;
std::shared_ptr<USBDevice> device;
jlong handle = 0;

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Our own DFU loader opens without a reader thread, so nothing polls the bus while we measure.
// The library's lines would swamp the figures.
class Silent : public devlink::LogSink {
  void write(devlink::LogChannel, std::string_view) override {}
};

bool openDevice() {
  static Silent silent;
  devlink::setLogSink(&silent);
  static devlink_test::UsbTestbed testbed;
  devlink_test::DeviceSpec spec;
  spec.vid = 0x0483;
  spec.manufacturer = std::string("Maker ") + kDeviceIdentityMarker;
  devlink_test::EmulatedDevice& emu = testbed.add(spec);
  devlink::setSleeper([](std::chrono::milliseconds) {});
  device = devlink::createUSBDevice();
  handle = devlink::handleOf(device.get());
  return device->open_Device(emu.url()) && device->reportLength() == 64;
}

void BM_ReadNativeUsbState(benchmark::State& state) {
  const std::vector<uint8_t> report(64, 0x5A);
  for (auto _ : state) {
    device->queueReport(report);
    jbyteArray array =
        Java_quorvalentix_dm_connections_usb_NativeUSB_readNativeUsbState(env, nullptr, handle);
    benchmark::DoNotOptimize(array);
    env->DeleteLocalRef(array);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadNativeUsbState);

void BM_MillionReportsResidentMemory(benchmark::State& state) {
  const std::vector<uint8_t> report(64, 0xA5);
  for (auto _ : state) {
    long before = 0;
    size_t heapBefore = 0;
    for (int i = 0; i < 1'000'000; i += 64) {
      for (int j = 0; j < 64; ++j) device->queueReport(report);
      for (int j = 0; j < 64; ++j) {
        jbyteArray array =
            Java_quorvalentix_dm_connections_usb_NativeUSB_readNativeUsbState(env, nullptr, handle);
        env->DeleteLocalRef(array);
      }
      if (i == 64 * 1562) {  // after the first 100 000, once warm
        before = residentKb();
        heapBefore = mallinfo2().uordblks;
      }
    }
    state.counters["rss_kb_after_100k"] = static_cast<double>(before);
    state.counters["rss_kb_after_1M"] = static_cast<double>(residentKb());
    state.counters["rss_growth_kb"] = static_cast<double>(residentKb() - before);
    // What the native side holds: the queue's buffers and everything else malloc gave out.
    state.counters["native_heap_growth_bytes"] = static_cast<double>(
        static_cast<long>(mallinfo2().uordblks) - static_cast<long>(heapBefore));
  }
}
BENCHMARK(BM_MillionReportsResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* preload = std::getenv("LD_PRELOAD");
  if (!preload || !std::strstr(preload, "umockdev")) {
    std::vector<char*> args = {const_cast<char*>("umockdev-wrapper")};
    args.insert(args.end(), argv, argv + argc);
    args.push_back(nullptr);
    execvp("umockdev-wrapper", args.data());
    std::perror("umockdev-wrapper");
    return 1;
  }
  JavaVM* vm = nullptr;
  // A small fixed Java heap, so the arrays handed to Java cannot make resident memory grow.
  JavaVMOption options[] = {{const_cast<char*>("-Xrs"), nullptr},
                            {const_cast<char*>("-Xms32m"), nullptr},
                            {const_cast<char*>("-Xmx32m"), nullptr}};
  JavaVMInitArgs vmArgs{JNI_VERSION_10, 3, options, JNI_FALSE};
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &vmArgs) != JNI_OK) {
    std::fprintf(stderr, "no JVM\n");
    return 1;
  }
  if (!openDevice()) {
    std::fprintf(stderr, "emulated device did not open\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Before the testbed goes with the static objects.
  devlink::takeUSBDevice(handle);
  device->close_Device();
  device.reset();
  return 0;
}
