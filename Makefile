# Front door: `make demo` sets everything up and runs the demo; `make test` runs all tests.
BUILD ?= build
DEMO ?= demo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: deps configure build demo gui test bench package sanitize format clean

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	scripts/run-demo.sh $(BUILD) $(DEMO)

gui: build
	$(BUILD)/tools/host/brivalo-host --home $(DEMO)/host

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	scripts/run-bench.sh $(BUILD)

# The Debian package of the programs, the library and the manuals, in $(BUILD)/.
package: build
	cd $(BUILD) && cpack -G DEB

sanitize: deps
	@test -f build-asan/build.ninja || cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIVALO_SANITIZE=ON -DBRIVALO_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -L sanitize -j $(JOBS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-asan
