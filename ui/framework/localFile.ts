// The URL of the local-file protocol for a path on this machine: the whole path is one
// percent-encoded component, which the native side decodes exactly once.
export const LOCAL_FILE_URL_PREFIX = "asset://localhost/";

export function convertFileSrc(path: string): string {
  return LOCAL_FILE_URL_PREFIX + encodeURIComponent(path);
}
