// The translation unit the tests' precompiled headers are built for (cmake/TavrinTest.cmake).
