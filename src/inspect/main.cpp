// Placeholder until fapiao-inspect lands.
int main() { return 0; }
