#pragma once
// The browser build: the frame loop on the browser's animation frames, and
// what the page may ask of the running game (see web/index.html).

namespace rd {
class Engine;
}

// One engine step per animation frame of the page. Never returns: the browser
// owns the loop, and the caller's frame (the engine, its backend) stays alive.
void runInBrowser(rd::Engine& engine);
