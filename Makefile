# The two set-up commands: `make run` and `make test`. Both install the Debian
# packages they need (with sudo when not root), configure and build.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
# Warnings are errors in CI.
ifeq ($(CI),true)
CMAKE_FLAGS += -DORVANTA_WERROR=ON
endif

DEBIAN_PACKAGES := cmake g++ make pkg-config libgtkmm-3.0-dev libwebkit2gtk-4.1-dev \
  libglib2.0-dev-bin googletest libgtest-dev bubblewrap xdg-dbus-proxy \
  xvfb xauth xdotool imagemagick poppler-utils fonts-dejavu-core fonts-liberation \
  fonts-comic-neue adwaita-icon-theme dbus procps python3

# Only `make bench` needs these: the side-by-side harness and its peer browser.
BENCH_PACKAGES := chromium iproute2 util-linux libbenchmark-dev libx11-dev libxtst-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@missing=$$(for p in $(DEBIAN_PACKAGES) $(EXTRA_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./bin/orvanta

# The whole suite through ctest; under xvfb-run when there is no display.
test: build
	@if [ -n "$$DISPLAY" ]; then \
	    ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 120; \
	else \
	    xvfb-run -a -s "-screen 0 1280x1024x24" \
	        ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 120; \
	fi

bench: EXTRA_PACKAGES = $(BENCH_PACKAGES)
bench: build
	bench/run_all.sh $(BUILD)

# Saved lists in bin/ survive: only the build tree and the copied program go.
clean:
	rm -rf $(BUILD) bin/orvanta bin/orvanta-webkit.so
