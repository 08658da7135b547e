#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the recipes for sharded runs: the Kubernetes Indexed Job parses and has the shape a
sharded batch needs, every option it passes is one `tessarine batch` knows, and the container
image builds where a Docker engine runs (skipped with a message otherwise).

    deploy-check.py manifest SOURCE_DIR TESSARINE_BINARY
    deploy-check.py image SOURCE_DIR
"""
import re
import shutil
import subprocess
import sys

import yaml

SKIP = 77


def fail(message):
    print("deploy-check: " + message, file=sys.stderr)
    sys.exit(1)


def check_manifest(path, program):
    with open(path, encoding="utf-8") as f:
        docs = [d for d in yaml.safe_load_all(f) if d is not None]
    if len(docs) != 1:
        fail(f"{path}: one document expected, found {len(docs)}")
    job = docs[0]
    if job.get("apiVersion") != "batch/v1" or job.get("kind") != "Job":
        fail("not a batch/v1 Job")
    if not job.get("metadata", {}).get("name"):
        fail("the job has no name")
    spec = job["spec"]
    if spec.get("completionMode") != "Indexed":
        fail("completionMode must be Indexed: the index is the shard")
    completions, parallelism = spec.get("completions"), spec.get("parallelism")
    if not isinstance(completions, int) or completions < 1:
        fail("completions must be a positive number")
    if not isinstance(parallelism, int) or not 1 <= parallelism <= completions:
        fail("parallelism must be between 1 and completions")
    pod = spec["template"]["spec"]
    if pod.get("restartPolicy") not in ("Never", "OnFailure"):
        fail("a Job's pods need restartPolicy Never or OnFailure")
    containers = pod.get("containers") or []
    if len(containers) != 1:
        fail("one container expected")
    c = containers[0]
    env = {e["name"]: e.get("value") for e in c.get("env", [])}
    if env.get("SHARDS") != str(completions):
        fail(f"SHARDS ({env.get('SHARDS')}) must equal completions ({completions})")
    command = " ".join(c.get("command", []) + c.get("args", []))
    if '--shard "${JOB_COMPLETION_INDEX}/${SHARDS}"' not in command:
        fail("the shard must come from JOB_COMPLETION_INDEX and SHARDS")
    for option in ("--files-from", "--journal", "--source", "--dest"):
        if option not in command:
            fail(f"the batch needs {option}")
    mounts = [m["mountPath"] for m in c.get("volumeMounts", [])]
    volumes = {v["name"] for v in pod.get("volumes", [])}
    for m in c.get("volumeMounts", []):
        if m["name"] not in volumes:
            fail(f"volume {m['name']} is mounted but not declared")
    # The paths the batch reads and writes (the values of its options) lie on the volume.
    for p in re.findall(r'--[a-z-]+ "?(/[\w./${}-]+)', " ".join(c.get("args", []))):
        if not any(p.startswith(m.rstrip("/") + "/") for m in mounts):
            fail(f"{p} is not on a mounted volume")
    # Every option passed is one the program knows.
    help_text = subprocess.run([program, "batch", "--help"], capture_output=True, text=True,
                               check=True, env={"QT_QPA_PLATFORM": "offscreen"}).stdout
    for option in set(re.findall(r"(--[a-z-]+)", command)):
        if option not in help_text:
            fail(f"tessarine batch does not know {option}")
    print(f"{path}: an Indexed Job of {completions} parts, {parallelism} at once")


def check_dockerfile(source):
    path = f"{source}/deploy/Dockerfile"
    with open(path, encoding="utf-8") as f:
        text = f.read()
    stages = re.findall(r"^FROM\s+(\S+)", text, re.M)
    if len(stages) != 2 or not all(s.startswith("debian:12") for s in stages):
        fail("two stages on Debian 12 expected")
    runtime = text.split("\nFROM ")[-1]
    if "-dev" in runtime:
        fail("the image installs development packages")
    docker = shutil.which("docker")
    if not docker or subprocess.run([docker, "info"], capture_output=True).returncode != 0:
        print("deploy-check: no Docker engine here; the image was not built")
        return False
    subprocess.run([docker, "build", "-f", path, "-t", "tessarine-check", source], check=True)
    out = subprocess.run([docker, "run", "--rm", "tessarine-check", "--version"],
                         capture_output=True, text=True, check=True).stdout
    if "Tessarine" not in out:
        fail("the image does not run the program")
    return True


def main():
    if sys.argv[1] == "manifest":
        check_manifest(f"{sys.argv[2]}/deploy/kubernetes/batch-job.yaml", sys.argv[3])
    else:
        sys.exit(0 if check_dockerfile(sys.argv[2]) else SKIP)


if __name__ == "__main__":
    main()
