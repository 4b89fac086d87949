// deskhub: the desktop client.
int main() { return 0; }
