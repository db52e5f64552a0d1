# The browser build (emcmake, Debian's emscripten): the same engine, game and scenes, with the
# libraries that scripts/web-deps built from Debian's sources, and the page in web/. No tests,
# benchmarks or installation here: those are the desktop build's.
set(TESSILO_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "The browser's libraries, from scripts/web-deps")
set(TESSILO_SOURCE_ASSETS "/assets")
set(deps "${TESSILO_WEB_DEPS}")

# Exceptions are thrown and caught by the game (a window that cannot be opened, a bad file).
set(web_flags -fwasm-exceptions)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_options(${web_flags})
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web-compat")
add_link_options(${web_flags})

add_library(web_sqlite INTERFACE)
target_include_directories(web_sqlite INTERFACE "${deps}/include")
target_link_libraries(web_sqlite INTERFACE "${deps}/lib/libsqlite3.a")
add_library(web_sdl INTERFACE)
target_include_directories(web_sdl INTERFACE "${deps}/include/SDL2" "${deps}/include")
target_link_libraries(web_sdl INTERFACE "${deps}/lib/libSDL2_ttf.a" "${deps}/lib/libfreetype.a"
    "${deps}/lib/libSDL2_mixer.a" "${deps}/lib/libSDL2_image.a" "${deps}/lib/libSDL2.a")

tessilo_sources(ENGINE_SOURCES engine)
add_library(tessilo_engine STATIC ${ENGINE_SOURCES})
target_include_directories(tessilo_engine PUBLIC src "${deps}/include")
target_link_libraries(tessilo_engine PUBLIC web_sqlite)
target_compile_definitions(tessilo_engine PUBLIC TESSILO_SOURCE_ASSETS="${TESSILO_SOURCE_ASSETS}"
    TESSILO_SOURCE_WEB_SITE="/" TESSILO_VERSION="${PROJECT_VERSION}")

tessilo_sources(RULES_SOURCES rules)
add_library(tessilo_rules STATIC ${RULES_SOURCES})
target_include_directories(tessilo_rules PUBLIC src)

# Browsers have no UDP: the network layer is built without its ENet transport, and the page
# never starts the game's networking (the LAN battle's button says it needs the desktop). The
# WebSocket transport's server and client are libwebsockets', a desktop library, too.
tessilo_sources(NETLAYER_SOURCES net/layer)
list(FILTER NETLAYER_SOURCES EXCLUDE REGEX "/src/net/layer/(EnetTransport|WebSocketTransport)\\.cpp$")
add_library(tessilo_netlayer STATIC ${NETLAYER_SOURCES})
target_include_directories(tessilo_netlayer PUBLIC src)

tessilo_sources(GAME_SOURCES replay settings board items ai input net ui device effects tools recording scenes)
list(FILTER GAME_SOURCES EXCLUDE REGEX "/src/net/layer/")
# The page never hosts: the game room's QR code (libqrencode) and the interfaces' addresses are
# left out by their own guards, so no native library is linked here.
add_library(tessilo_game STATIC ${GAME_SOURCES})
target_link_libraries(tessilo_game PUBLIC tessilo_rules tessilo_netlayer tessilo_engine)

tessilo_sources(SDL_SOURCES platform/sdl)
add_library(tessilo_sdl STATIC ${SDL_SOURCES})
target_link_libraries(tessilo_sdl PUBLIC tessilo_engine web_sdl)

# The computer league's settings come along with the command line; its games need threads
# (std::jthread, which emscripten 3.1.6 lacks), and the page never plays a league.
tessilo_sources(LEAGUE_SOURCES league)
list(FILTER LEAGUE_SOURCES EXCLUDE REGEX "/src/league/LeagueRun\\.cpp$")
add_library(tessilo_league STATIC ${LEAGUE_SOURCES})
target_link_libraries(tessilo_league PUBLIC tessilo_game tessilo_sdl)

tessilo_sources(APP_SOURCES app)
list(FILTER APP_SOURCES EXCLUDE REGEX "/src/app/(main|WebMain)\\.cpp$")
add_library(tessilo_app STATIC ${APP_SOURCES})
target_link_libraries(tessilo_app PUBLIC tessilo_league tessilo_game tessilo_sdl)

# The page: tessilo.js and tessilo.wasm, the data file with the game's tables and fonts, and
# the static files of web/ beside them.
set(web_out "${CMAKE_BINARY_DIR}/site")
add_executable(tessilo "${CMAKE_SOURCE_DIR}/src/app/WebMain.cpp")
target_link_libraries(tessilo PRIVATE tessilo_app)
set_target_properties(tessilo PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${web_out}" SUFFIX ".js")
set(web_data "${CMAKE_BINARY_DIR}/data")
target_link_options(tessilo PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
    -sFORCE_FILESYSTEM=1 -lidbfs.js -lwebsocket.js
    # SDL's browser audio calls these from its JavaScript.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-compat/sdl-audio-functions.json"
    -sEXPORTED_RUNTIME_METHODS=[FS,ccall]
    -sEXIT_RUNTIME=0
    "--preload-file=${web_data}@/")
