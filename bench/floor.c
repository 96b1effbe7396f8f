/* The floor of the benchmark: what it costs MuPDF alone, on one thread, to
 * open each PDF and interpret its first page into a device that does nothing
 * (no glyph bounds: the least any reader built on MuPDF must do), all files
 * in one process. Reads one path per line from the file given as the
 * only argument; prints the number of files read and the total seconds. */
#include <mupdf/fitz.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

static void quiet(void *user, const char *message) {
  (void)user;
  (void)message;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s LIST_OF_PDF_PATHS\n", argv[0]);
    return 2;
  }
  FILE *list = fopen(argv[1], "r");
  if (!list) {
    perror(argv[1]);
    return 2;
  }
  fz_context *ctx = fz_new_context(NULL, NULL, FZ_STORE_DEFAULT);
  if (!ctx) return 2;
  fz_set_error_callback(ctx, quiet, NULL);
  fz_set_warning_callback(ctx, quiet, NULL);
  fz_register_document_handlers(ctx);

  char path[4096];
  int files = 0, failed = 0;
  double start = now();
  while (fgets(path, sizeof path, list)) {
    path[strcspn(path, "\r\n")] = 0;
    if (!*path) continue;
    fz_document *volatile doc = NULL;
    fz_page *volatile page = NULL;
    fz_device *volatile dev = NULL;
    fz_var(doc);
    fz_var(page);
    fz_var(dev);
    fz_try(ctx) {
      doc = fz_open_document(ctx, path);
      page = fz_load_page(ctx, doc, 0);
      dev = fz_new_device_of_size(ctx, sizeof(fz_device));
      fz_run_page_contents(ctx, page, dev, fz_identity, NULL);
      fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
      fz_drop_device(ctx, dev);
      fz_drop_page(ctx, page);
      fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) { failed++; }
    files++;
  }
  double seconds = now() - start;
  fclose(list);
  fz_drop_context(ctx);
  printf("%d %d %.6f\n", files, failed, seconds);
  return 0;
}
