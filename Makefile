# The two set-up commands: `make run` and `make test`. Both install the Debian
# packages they need (with sudo when not root), configure and build: `make run`
# only the program and its engine module, `make test` everything.
# Also: `make demo` (the program against a local demo site), `make deb` (the
# Debian package, into dist/), `make test-deb`, `make bench`, `make clean`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
DIST    ?= dist
CMAKE_FLAGS ?=

# The addresses the program opens, fixed when it is built: `make run`,
# `make build`, `make test` and `make deb` take any of them, for example
#   make deb ORVANTA_HOME_PAGE=https://home.lan/ ORVANTA_BROGAME_HOST=shop.lan:8080
# (the others keep their value, a placeholder at first). The -D options read
# the values from the environment, so that & and ? in an address stay as
# written; debian/rules does the same for the package build.
ADDRESS_VARIABLES := ORVANTA_HOME_PAGE ORVANTA_SWAGVAULT_HOST ORVANTA_EGRICH_HOST \
  ORVANTA_MYSUPERSALES_HOST ORVANTA_BROGAME_HOST ORVANTA_TRACKING_LINK
GIVEN_ADDRESSES := $(foreach v,$(ADDRESS_VARIABLES),$(if $(value $(v)),$(v)))
export $(GIVEN_ADDRESSES)
ADDRESS_FLAGS := $(foreach v,$(GIVEN_ADDRESSES),"-D$(v)=$$$(v)")
# Warnings are errors in CI.
ifeq ($(CI),true)
CMAKE_FLAGS += -DORVANTA_WERROR=ON
endif

DEBIAN_PACKAGES := cmake g++ make pkg-config libgtkmm-3.0-dev libwebkit2gtk-4.1-dev libx11-dev libicu-dev \
  libglib2.0-dev-bin googletest libgtest-dev bubblewrap xdg-dbus-proxy \
  xvfb xauth xdotool x11-utils imagemagick poppler-utils fonts-dejavu-core fonts-liberation \
  fonts-comic-neue adwaita-icon-theme dbus dbus-bin procps python3 strace \
  desktop-file-utils appstream man-db librsvg2-common util-linux \
  at-spi2-core python3-pyatspi python3-gi openbox bc weston iproute2

# Only `make deb` needs these: the package build and its checker.
DEB_PACKAGES := build-essential debhelper dpkg-dev lintian

# Only `make bench` needs these: the side-by-side harness and its peer browser.
BENCH_PACKAGES := chromium iproute2 util-linux libbenchmark-dev libx11-dev libxtst-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build run test demo deb test-deb bench clean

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
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(ADDRESS_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# A newcomer's first build: the program and its module, not the tests.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target orvanta
	./bin/orvanta

# The program against a demo site on a free 127.0.0.1 port (DEMO_PORT=N: on
# that one), built in build-demo/ into bin-demo/ (lists of its own); quitting
# it stops the site.
DEMO_PORT ?=
demo: deps
	CMAKE_FLAGS="$(CMAKE_FLAGS)" JOBS=$(JOBS) DEMO_PORT="$(DEMO_PORT)" data/demo/run.sh $(abspath $(BUILD)-demo) $(abspath bin-demo)

# The whole suite through ctest; under xvfb-run when there is no display,
# one that does not reset each time its last client leaves (the tests that
# share it come and go all the time).
test: build
	@if [ -n "$$DISPLAY" ]; then \
	    ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 120; \
	else \
	    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
	        ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 120; \
	fi

bench: EXTRA_PACKAGES = $(BENCH_PACKAGES)
bench: build
	bench/run_all.sh $(BUILD)

# The Debian package, built by dpkg-buildpackage from a copy of the sources
# (its results land beside the tree it builds), then copied to $(DIST)/ and
# checked with lintian. The address variables reach debian/rules through the
# environment.
DEB_WORK := $(BUILD)-deb
deb: EXTRA_PACKAGES = $(DEB_PACKAGES)
deb: deps
	rm -rf $(DEB_WORK) && mkdir -p $(DEB_WORK)/orvanta $(DIST)
	if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
	    git ls-files -z --cached --others --exclude-standard | \
	        tar --null --ignore-failed-read -T - -cf - | tar -xf - -C $(DEB_WORK)/orvanta; \
	else \
	    tar --exclude='./build*' --exclude='./bin*' --exclude=./dist -cf - . | tar -xf - -C $(DEB_WORK)/orvanta; \
	fi
	cd $(DEB_WORK)/orvanta && dpkg-buildpackage -us -uc -b -j$(JOBS)
	rm -f $(DIST)/orvanta_*.deb
	cp $(DEB_WORK)/orvanta_*.deb $(DIST)/
	lintian --info --display-info $(DIST)/orvanta_*.deb
	@echo "Built: $$(ls $(DIST)/orvanta_*.deb)"

# A package built with two addresses of its own holds them: too slow for the
# suite (a whole package build), so a target of its own. It builds in a
# temporary folder and leaves dist/ alone.
test-deb: EXTRA_PACKAGES = $(DEB_PACKAGES) iproute2
test-deb: deps
	tests/install/deb_addresses.sh

# Saved lists in bin/ and bin-demo/ survive: only the build trees and the
# copied programs go.
clean:
	rm -rf $(BUILD) $(BUILD)-demo $(BUILD)-deb bin/orvanta bin/orvanta-webkit.so \
	    bin-demo/orvanta bin-demo/orvanta-webkit.so
