#pragma once
// How the process takes memory from the C library.

// One heap for every thread. The C library otherwise gives each of the first threads that
// allocate a heap of its own (up to eight per processor). Memory that one thread allocates and
// another frees (a poll thread's request answered in the GUI thread, a save on a pool thread)
// goes back to the heap it came from, so each heap grows to its own peak and stays there: over a
// long measurement the resident memory keeps climbing while the memory in use does not. Call it
// first thing in main(), before any thread exists. Does nothing where the library has no such
// heaps.
void configureAllocator();

// The heaps the C library has made so far; 0 where it cannot tell.
int allocatorHeapCount();
