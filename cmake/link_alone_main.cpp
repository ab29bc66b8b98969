// The entry of the link-alone programs (cmake/KzLibrary.cmake): they are linked, never run.
int main() { return 0; }
