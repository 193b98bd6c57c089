import { useEffect, useState } from "react";
import { readUpdateStatus, updateStatusChangeEvent, type UpdateStatus } from "./updateStatus";

// The stored update status, read again after every write in this window and every storage event.
export function useUpdateStatus(): UpdateStatus {
  const [status, setStatus] = useState<UpdateStatus>(readUpdateStatus);
  useEffect(() => {
    const reread = () => setStatus(readUpdateStatus());
    window.addEventListener(updateStatusChangeEvent, reread);
    window.addEventListener("storage", reread);
    reread();
    return () => {
      window.removeEventListener(updateStatusChangeEvent, reread);
      window.removeEventListener("storage", reread);
    };
  }, []);
  return status;
}
