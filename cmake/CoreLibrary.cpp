// The core library is made of the static libraries of every Qt-free folder
// (linked whole); this file only gives the shared library a source of its own.
