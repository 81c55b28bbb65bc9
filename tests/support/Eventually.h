#pragma once

// How long a test waits for what must happen (a timer's tick, another process's end, a link come
// back) before it fails: a guard far beyond any machine's slowness, never a measure of speed.
inline constexpr int EventuallyMs = 60000;
