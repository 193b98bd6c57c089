import { configure } from "@testing-library/react";

// Page tests wait for what a page shows, never for a length of time; on a loaded machine a render
// of a large page takes longer than the library's one second, and the wait must not give up first.
configure({ asyncUtilTimeout: 5_000 });
