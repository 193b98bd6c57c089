# make run   set up, build and start Korvi
# make test  set up, build and run every test: native, page and end-to-end
# make build set up and build everything into build/ (the program is build/korvi)

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(CI),-DKORVI_WERROR=ON,)

.PHONY: setup pages native build run test test-native test-pages test-e2e bench install clean

setup:
	@bash scripts/setup.sh

pages: setup
	cd ui && npm run --silent build

native: setup
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) > /dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: pages
	@$(MAKE) --no-print-directory native

run: build
	./$(BUILD_DIR)/korvi

# Tests that open windows get a display of their own.
test-native: native
	cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" ctest --output-on-failure -j $(JOBS)

test-pages: setup
	cd ui && npx vitest run

test-e2e: build
	bash tests/e2e/run.sh

test: build
	@$(MAKE) --no-print-directory test-native test-pages test-e2e

bench: build
	BUILD_DIR=$(BUILD_DIR) bash bench/run

install: build
	BUILD_DIR=$(BUILD_DIR) bash scripts/install.sh

clean:
	rm -rf $(BUILD_DIR) dist
