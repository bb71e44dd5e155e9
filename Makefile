# Quick start: `make run` builds and starts Dorvali, `make test` runs every test headless.
BUILD   ?= build
JOBS    ?= $(shell nproc)
PACKAGES = $(shell grep -v '^\#' tools/debian-packages.txt)
TEST_PACKAGES = $(PACKAGES) $(shell grep -v '^\#' tools/debian-test-packages.txt)
SUDO     = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps deps-test configure build test test-asan test-tsan run bench clean install

all: build

# Installs the Debian packages that are missing (asks apt only when one is).
deps:
	@missing=$$(for p in $(or $(WANTED),$(PACKAGES)); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The tests and benchmarks also start sound servers of their own.
deps-test:
	@$(MAKE) --no-print-directory deps WANTED="$(TEST_PACKAGES)"

configure: deps $(BUILD)/Makefile

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: deps-test build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy SDL_NO_SIGNAL_HANDLERS=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in
# its own build folder. Leaks are reported but only errors fail a test.
ASAN_BUILD ?= build-asan
# The sanitizer keeps freed memory in quarantine, so a resident-memory figure
# says nothing in that build: the flood's memory is checked by `make test`.
ASAN_EXCLUDED = LeavesMemoryNearItsIdleFigure
test-asan: deps-test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVALI_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy SDL_NO_SIGNAL_HANDLERS=1 \
	  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900 -E "$(ASAN_EXCLUDED)"

# The threaded tests (mixer, sound engine and its bank worker, the sound
# outputs, the preferences store's writer, the microphone probe) under
# ThreadSanitizer, in their own build folder. Qt and the sound libraries are
# not instrumented: tsan.supp names what happens inside them.
TSAN_BUILD ?= build-tsan
TSAN_TESTS = sound_tests model_tests input_tests
TSAN_SELECTED = Mixer|SoundEngine|SdlOutput|PulseOutput|TsanSuppressions|ModelSetters|PreferencesStore|JsonStore|MicrophoneProbe
test-tsan: deps-test
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVALI_TSAN=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy SDL_NO_SIGNAL_HANDLERS=1 \
	  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$(CURDIR)/tools/tsan.supp" \
	  ctest --output-on-failure -j $(JOBS) --timeout 900 -R "$(TSAN_SELECTED)"

# Builds only the program itself; `make test` and `make bench` build the rest.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target dorvali
	./$(BUILD)/src/dorvali

bench: deps-test configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	bash bench/run-all $(BUILD)

# Installs the program, its desktop entry and icons (PREFIX=/usr/local by
# default; DESTDIR stages them elsewhere). Builds only what it installs, not
# the tests and benchmarks, and installs the program without its debugging
# information.
PREFIX ?= /usr/local
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target dorvali_installed
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
