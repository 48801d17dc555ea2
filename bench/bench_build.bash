# Sourced by the benchmark scripts: builds the benchmark copy of the program
# in BUILD_DIR (program in BUILD_DIR/bin/, so its lock file and saved lists
# stay out of bin/) with every start page on the loopback fixture server at
# 127.0.0.1:$PORT (seller hosts on PORT+1, +2, +4 through startup/seller_relay.py).
# Needs ROOT, BUILD_DIR, PORT; sets BIN. Arguments: more cmake options.
bench_build() {
    local h=127.0.0.1
    # The process model comes from the sources' default unless the arguments set it.
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_TESTS=OFF \
        -UORVANTA_WEB_PROCESSES "$@" \
        -DORVANTA_APP_DIR="$BUILD_DIR/bin" \
        -DORVANTA_HOME_PAGE="http://$h:$PORT/p0" \
        -DORVANTA_SWAGVAULT_HOST="$h:$((PORT + 1))" \
        -DORVANTA_EGRICH_HOST="$h:$((PORT + 2))" \
        -DORVANTA_MYSUPERSALES_HOST="$h:$PORT" \
        -DORVANTA_BROGAME_HOST="$h:$((PORT + 4))" \
        -DORVANTA_TRACKING_LINK="http://$h:$PORT/p3" >/dev/null
    cmake --build "$BUILD_DIR" --target orvanta -j "${JOBS:-$(nproc)}" >/dev/null
    BIN="$BUILD_DIR/bin/orvanta"
    [ -x "$BIN" ]
}
