// Entry point of tapjump: picks the headless runner or the window.
int main(int argc, char* argv[]) {
  (void)argc;
  (void)argv;
  return 0;
}
