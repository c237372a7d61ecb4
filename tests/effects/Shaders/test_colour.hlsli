// Included from a shader in a sub-folder; includes a file of its own.
#include "test_nested.hlsli"
