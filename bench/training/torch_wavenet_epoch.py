#!/usr/bin/python3
"""Yardstick for the trainer's speed: a plain PyTorch version of the standard trace network (arrays
1 -> 16 channels with head 8, and 16 -> 8 channels with head 1, kernel 3, dilations 1..512 in each,
head scale; 13,802 weights, receptive field 4,093), its mean squared error and Adam (lr 0.004), on
batches of 16 segments of 8,192 output samples.

Prints seconds per training step (forward, loss, backward, Adam), per validation forward batch and per
epoch of the given numbers of training and validation batches: process CPU time, the fastest of the
timed repetitions. Run by hand, pinned to one core:

    apt-get install python3-torch
    taskset -c 0 /usr/bin/python3 bench/training/torch_wavenet_epoch.py --threads 1

Not part of the build or the tests. Without python3-torch it says so and exits successfully.
"""

import argparse
import sys
import time

try:
    import torch
    import torch.nn as nn
except ImportError:
    print("python3-torch is not installed: the PyTorch yardstick is skipped")
    sys.exit(0)

DILATIONS = [1, 2, 4, 8, 16, 32, 64, 128, 256, 512]


class Layer(nn.Module):
    def __init__(self, channels, condition_size, kernel_size, dilation):
        super().__init__()
        self.conv = nn.Conv1d(channels, channels, kernel_size, dilation=dilation, bias=True)
        self.input_mixer = nn.Conv1d(condition_size, channels, 1, bias=False)
        self.one_by_one = nn.Conv1d(channels, channels, 1, bias=True)

    def forward(self, x, c):
        z = self.conv(x)
        m = z.shape[2]
        z = torch.tanh(z + self.input_mixer(c[:, :, -m:]))
        return x[:, :, -m:] + self.one_by_one(z), z


class LayerArray(nn.Module):
    def __init__(self, input_size, condition_size, head_size, channels, kernel_size, dilations, head_bias):
        super().__init__()
        self.rechannel = nn.Conv1d(input_size, channels, 1, bias=False)
        self.layers = nn.ModuleList(Layer(channels, condition_size, kernel_size, d) for d in dilations)
        self.head_rechannel = nn.Conv1d(channels, head_size, 1, bias=head_bias)
        self.receptive_field = 1 + (kernel_size - 1) * sum(dilations)

    def forward(self, x, c, head_in):
        x = self.rechannel(x)
        n = x.shape[2] - (self.receptive_field - 1)
        head = None if head_in is None else head_in[:, :, -n:]
        for layer in self.layers:
            x, z = layer(x, c)
            head = z[:, :, -n:] if head is None else head + z[:, :, -n:]
        return self.head_rechannel(head), x


class WaveNet(nn.Module):
    def __init__(self):
        super().__init__()
        self.arrays = nn.ModuleList([
            LayerArray(1, 1, 8, 16, 3, DILATIONS, False),
            LayerArray(16, 1, 1, 8, 3, DILATIONS, True),
        ])
        self.head_scale = 0.02
        self.receptive_field = 1 + sum(a.receptive_field - 1 for a in self.arrays)

    def forward(self, x):
        c = x
        head = None
        for a in self.arrays:
            head, x = a(x, c, head)
        return head * self.head_scale


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--threads", type=int, default=1)
    parser.add_argument("--segment", type=int, default=8192)
    parser.add_argument("--batch", type=int, default=16)
    parser.add_argument("--steps", type=int, default=5, help="timed training steps")
    parser.add_argument("--train-batches", type=int, default=20, help="training batches per epoch")
    parser.add_argument("--valid-batches", type=int, default=4, help="validation batches per epoch")
    args = parser.parse_args()

    torch.set_num_threads(args.threads)
    torch.manual_seed(7)
    model = WaveNet()
    weights = sum(p.numel() for p in model.parameters()) + 1
    print(f"weights {weights}, receptive field {model.receptive_field}")
    optimizer = torch.optim.Adam(model.parameters(), lr=0.004)
    x = torch.randn(args.batch, 1, args.segment + model.receptive_field - 1) * 0.5
    y = torch.tanh(1.5 * x[:, :, -args.segment:])

    def step():
        optimizer.zero_grad()
        loss = torch.mean((model(x) - y) ** 2)
        loss.backward()
        optimizer.step()
        return loss.item()

    def forward():
        with torch.no_grad():
            return torch.mean((model(x) - y) ** 2).item()

    def fastest(work):
        best = float("inf")
        for _ in range(args.steps):
            start = time.process_time()
            work()
            best = min(best, time.process_time() - start)
        return best

    step()
    forward()
    per_step = fastest(step)
    per_forward = fastest(forward)
    print(f"seconds per training step {per_step:.3f}")
    print(f"seconds per validation forward batch {per_forward:.3f}")
    print(f"seconds per epoch of {args.train_batches} + {args.valid_batches} batches "
          f"{args.train_batches * per_step + args.valid_batches * per_forward:.2f}")


if __name__ == "__main__":
    main()
